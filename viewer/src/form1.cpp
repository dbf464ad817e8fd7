/*
 * The viewer's main window. The constructor places fixed-pixel widgets on an 800×600 frameless
 * window, with two hidden channel panels holding device lists, the gallery, the blanker and the
 * chroma timer. It also fills hooks_ with lambdas through which the program procedures (StartUp,
 * ProcessNewVoicing, ChooseListing, DeviceChosen, ExitProgram) reach the sound players, dialogs
 * and messages. Each handler calls a procedure on state_ and then syncFromState copies state_ back
 * onto the widgets, so the widgets only mirror the state. startUp is called after construction to
 * run the program's start-up.
 */
#include "quenmoor/viewer/form1.h"

#include "quenmoor/platform/sound_player.h"
#include "quenmoor/platform/window_helpers.h"
#include "quenmoor/processing_window/form2.h"
#include "quenmoor/viewer/form3.h"
#include "quenmoor/viewer/gallery_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace quenmoor {

namespace {

// The chroma timer's period in milliseconds, as QTimer::setInterval takes it.
constexpr int kChromaInterval = 1024;

void fillCombo(QComboBox* combo, const std::vector<std::string>& entries, int chosen) {
    // Blocking signals while refilling keeps currentIndexChanged from reaching listingsChosen or
    // devicesChosen during a sync. Only user choices run those handlers.
    const QSignalBlocker blocker(combo);
    showEntries(combo, entries);
    combo->setCurrentIndex(chosen);
}

} // namespace

Form1::Form1(ProgramState& program, QWidget* parent) : QWidget(parent), state_(program) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Harmonic Experience"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(800, 600);
    paintBlack(this);

    shape1_ = new QWidget(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(0, 557, 800, 43);
    QPalette face = shape1_->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    shape1_->setPalette(face);
    shape1_->setAutoFillBackground(true);

    listings_ = new QComboBox(this);
    listings_->setObjectName(QStringLiteral("Listings"));
    listings_->setGeometry(6, 564, 561, 28);
    listings_->setFont(windowFont(12));
    listings_->setEditable(false);

    processing_ = new QPushButton(QStringLiteral("Process New Voicing"), this);
    processing_->setObjectName(QStringLiteral("Processing"));
    processing_->setGeometry(576, 565, 168, 26);
    processing_->setFont(windowFont(12));

    done_ = new QPushButton(QStringLiteral("Exit"), this);
    done_->setObjectName(QStringLiteral("Done"));
    done_->setGeometry(751, 565, 40, 26);
    done_->setFont(windowFont(12));

    version_ = new QLabel(QString::fromUtf8(kVersionText), this);
    version_->setObjectName(QStringLiteral("Version"));
    version_->setGeometry(753, 591, 40, 7);
    QFont tiny = windowFont(5.25);
    tiny.setPixelSize(7);
    version_->setFont(tiny);
    QPalette grey = version_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    version_->setPalette(grey);

    // The output-device lists of the secondary and tertiary channels stand at the top of their
    // channel panels, which stay hidden until a channel is jumped to.
    for (int c = 0; c < 2; ++c) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("Channel%1").arg(c + 2));
        panel->setGeometry(568, 312, 209, 201);
        panel->setAutoFillBackground(true);
        auto* devices = new QComboBox(panel);
        devices->setObjectName(QStringLiteral("Devices%1").arg(c + 2));
        devices->setGeometry(0, 0, 209, 21);
        panel->hide();
        channelPanels_[c] = panel;
        deviceLists_[c] = devices;
        connect(devices, &QComboBox::currentIndexChanged, this,
                [this, c](int index) { devicesChosen(c + 2, index); });
    }

    gallery_ = new GalleryPanel(this);

    blanker_ = new QWidget(this);
    blanker_->setObjectName(QStringLiteral("Blanker"));
    blanker_->setAutoFillBackground(true);
    // The starting height only; each syncFromState resets it from state_.blankerHeight.
    blanker_->setGeometry(0, 0, 800, kBlankerEmpty);

    chroma_ = new QTimer(this);
    chroma_->setObjectName(QStringLiteral("Chroma"));
    chroma_->setInterval(kChromaInterval);

    // One player per channel, indexed by channel - 1 in the device hooks: channel 2 uses
    // players_[1].
    for (auto& player : players_) player = std::make_unique<SoundPlayer>();

    // A procedure calling yield mid-run gets the widgets synced and pending events handled before
    // it continues.
    hooks_.yield = [this] {
        syncFromState();
        QCoreApplication::processEvents();
    };
    hooks_.showSplash = [this] {
        Form3 splash(this);
        splash.exec();
    };
    hooks_.initPlayers = [this] {
        for (auto& player : players_) player->DSInit(this);
    };
    hooks_.deviceDescriptions = [this](int channel) {
        const SoundPlayer& player = *players_[static_cast<std::size_t>(channel - 1)];
        std::vector<std::string> descriptions;
        const int n = player.DSGetNumberOfDevices();
        // Device numbers run from 1 to n, so element k of the result describes device k + 1.
        for (int i = 1; i <= n; ++i) descriptions.push_back(player.DSGetDeviceDescription(i));
        return descriptions;
    };
    hooks_.setDevice = [this](int channel, int device) {
        players_[static_cast<std::size_t>(channel - 1)]->DSSetDevice(device);
    };
    hooks_.openProcessingWindow = [this] {
        Form2 window(state_.program, this);
        // processingWindowOpened, when set, gets the dialog before it runs modally.
        if (processingWindowOpened) processingWindowOpened(window);
        window.exec();
    };
    hooks_.ejectPlayers = [this] {
        for (auto& player : players_) player->DSEject();
    };
    // Ends at once, without further clean-up; this also steps round a crash in Qt 6.4's PulseAudio
    // clean-up at exit.
    hooks_.endProgram = [] {
        // std::_Exit skips static destructors and does not flush C streams, so every output stream
        // is flushed first.
        std::fflush(nullptr);
        std::_Exit(0);
    };
    hooks_.message = [this](const std::string& text) { showWarning(this, text); };
    hooks_.views = gallery_;

    connect(processing_, &QPushButton::clicked, this, &Form1::processingClicked);
    connect(done_, &QPushButton::clicked, this, &Form1::doneClicked);
    connect(listings_, &QComboBox::currentIndexChanged, this, &Form1::listingsChosen);
    connect(chroma_, &QTimer::timeout, this, &Form1::chromaTick);

    // This first sync shows state_'s initial values before startUp runs.
    syncFromState();
}

Form1::~Form1() = default;

void Form1::startUp() {
    StartUp(state_, hooks_);
    syncFromState();
}

void Form1::syncFromState() {
    fillCombo(listings_, state_.listings, state_.listingsChosen);
    listings_->setEnabled(!state_.loading);
    gallery_->sync(state_);
    fillCombo(deviceLists_[0], state_.devices.secondary.entries, state_.devices.secondary.chosen);
    fillCombo(deviceLists_[1], state_.devices.tertiary.entries, state_.devices.tertiary.chosen);
    processing_->setEnabled(state_.processingEnabled);
    blanker_->setGeometry(0, 0, 800, state_.blankerHeight);
    blanker_->setVisible(state_.blankerVisible);
    // Raising on every sync puts the blanker back above all its siblings, whatever was raised
    // since.
    blanker_->raise();
    // The timer is started or stopped only when the state differs, because QTimer::start on a
    // running timer would restart its interval on every sync.
    if (state_.chromaRunning && !chroma_->isActive()) chroma_->start();
    if (!state_.chromaRunning && chroma_->isActive()) chroma_->stop();
}

void Form1::processingClicked() {
    ProcessNewVoicing(state_, hooks_);
    syncFromState();
}

void Form1::doneClicked() {
    ExitProgram(hooks_);
}

void Form1::listingsChosen(int index) {
    ChooseListing(state_, index, hooks_);
    syncFromState();
}

void Form1::devicesChosen(int channel, int index) {
    // The channel is 2 or 3, as passed by the panel lambdas.
    DeviceChosen(state_.devices, channel, index, state_.deviceConfig(), hooks_.setDevice, hooks_.message);
    syncFromState();
}

void Form1::chromaTick() {
    // The matrix hue turn, elapsed play times and octave-map labels join here with the gallery.
}

} // namespace quenmoor
