/*
 * Watches the audio inputs or the outputs, as the mode chooses, for a change in the devices, their
 * descriptions or the default. The constructor takes the current state as the baseline. Qt's
 * change signal and a repeating timer both call check, which emits changed only when something
 * differs from the last look, and then keeps the new look.
 */
#include "quenmoor/platform/qt/device_watch.h"

#include <QMediaDevices>
#include <QTimer>

namespace quenmoor {

namespace {

QList<QString> descriptionsOf(const QList<QAudioDevice>& devices) {
    QList<QString> descriptions;
    for (const QAudioDevice& device : devices) descriptions.append(device.description());
    return descriptions;
}

// The mode picks the list: Input gives the inputs, and any other mode gives the outputs.
QList<QAudioDevice> devicesOf(QAudioDevice::Mode mode) {
    return mode == QAudioDevice::Input ? QMediaDevices::audioInputs() : QMediaDevices::audioOutputs();
}

QAudioDevice defaultOf(QAudioDevice::Mode mode) {
    return mode == QAudioDevice::Input ? QMediaDevices::defaultAudioInput()
                                       : QMediaDevices::defaultAudioOutput();
}

} // namespace

DeviceWatch::DeviceWatch(QAudioDevice::Mode mode, QObject* parent, int pollMilliseconds)
    : QObject(parent), mode_(mode), media_(new QMediaDevices(this)), timer_(new QTimer(this)),
      devices_(devicesOf(mode)), descriptions_(descriptionsOf(devices_)),
      defaultDevice_(defaultOf(mode).id()) {
    connect(media_,
            mode == QAudioDevice::Input ? &QMediaDevices::audioInputsChanged
                                        : &QMediaDevices::audioOutputsChanged,
            this, &DeviceWatch::check);
    connect(timer_, &QTimer::timeout, this, &DeviceWatch::check);
    timer_->start(pollMilliseconds);
}

void DeviceWatch::check() {
    QList<QAudioDevice> devices = devicesOf(mode_);
    QList<QString> descriptions = descriptionsOf(devices);
    QByteArray defaultDevice = defaultOf(mode_).id();
    // Devices compare by id alone; a device that kept its id but changed its description is a
    // change too, since the lists show descriptions.
    if (devices == devices_ && descriptions == descriptions_ && defaultDevice == defaultDevice_) return;
    // The new look becomes the baseline before the signal, so a handler that calls check again
    // sees no change.
    devices_ = std::move(devices);
    descriptions_ = std::move(descriptions);
    defaultDevice_ = std::move(defaultDevice);
    emit changed();
}

// The default device comes first, when there is one, then the others in Qt's order. The default is
// skipped among them by id, so it appears once; with no devices the list is empty.
QList<QAudioDevice> DeviceWatch::present(QAudioDevice::Mode mode) {
    QList<QAudioDevice> devices;
    const QAudioDevice preferred = defaultOf(mode);
    if (!preferred.isNull()) devices.append(preferred);
    for (const QAudioDevice& device : devicesOf(mode))
        if (device.id() != preferred.id()) devices.append(device);
    return devices;
}

} // namespace quenmoor
