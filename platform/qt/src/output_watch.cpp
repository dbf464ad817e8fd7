#include "quenmoor/platform/qt/output_watch.h"

#include <QMediaDevices>
#include <QTimer>

namespace quenmoor {

namespace {

QList<QString> descriptionsOf(const QList<QAudioDevice>& outputs) {
    QList<QString> descriptions;
    for (const QAudioDevice& output : outputs) descriptions.append(output.description());
    return descriptions;
}

} // namespace

OutputWatch::OutputWatch(QObject* parent, int pollMilliseconds)
    : QObject(parent), devices_(new QMediaDevices(this)), timer_(new QTimer(this)),
      outputs_(QMediaDevices::audioOutputs()), descriptions_(descriptionsOf(outputs_)),
      defaultOutput_(QMediaDevices::defaultAudioOutput().id()) {
    connect(devices_, &QMediaDevices::audioOutputsChanged, this, &OutputWatch::check);
    connect(timer_, &QTimer::timeout, this, &OutputWatch::check);
    timer_->start(pollMilliseconds);
}

void OutputWatch::check() {
    QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    QList<QString> descriptions = descriptionsOf(outputs);
    QByteArray defaultOutput = QMediaDevices::defaultAudioOutput().id();
    // Devices compare by id alone; a device that kept its id but changed its description is a
    // change too, since the lists show descriptions.
    if (outputs == outputs_ && descriptions == descriptions_ && defaultOutput == defaultOutput_) return;
    outputs_ = std::move(outputs);
    descriptions_ = std::move(descriptions);
    defaultOutput_ = std::move(defaultOutput);
    emit changed();
}

} // namespace quenmoor
