#include "quenmoor/viewer/ui/main_window.h"

#include "quenmoor/platform/clock.h"
#include "quenmoor/platform/qt/device_watch.h"
#include "quenmoor/platform/qt/focus_frame.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/keyboard_menus.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/sound_player.h"
#include "quenmoor/platform/qt/trash.h"
#include "quenmoor/platform/qt/user_guide_opener.h"
#include "quenmoor/platform/qt/window_helpers.h"
#include "quenmoor/viewer/about.h"
#include "quenmoor/viewer/data_page_opening.h"
#include "quenmoor/viewer/gallery.h"
#include "quenmoor/viewer/ui/channel_panel.h"
#include "quenmoor/viewer/ui/control_help.h"
#include "quenmoor/viewer/ui/data_page_panel.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/splash.h"
#include "quenmoor/viewer/ui/viewer_settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quenmoor {

namespace {

constexpr int kChromaInterval = 1024;

void fillCombo(QComboBox* combo, const std::vector<std::string>& entries, int chosen) {
    const QSignalBlocker blocker(combo);
    showEntries(combo, entries);
    combo->setCurrentIndex(chosen);
}

} // namespace

MainWindow::MainWindow(ProgramState& program, QWidget* parent)
    : QWidget(parent), state_(program), lastVoicing_(std::make_unique<LastVoicingKeeper>(program.root)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Harmonic Experience"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(800, 600);
    // Controls without a face of their own take the windows' face at the system's usual size.
    setFont(windowFont(9));
    paintBlack(this);

    bottomBar_ = new QWidget(this);
    bottomBar_->setObjectName(QStringLiteral("Shape1"));
    bottomBar_->setGeometry(0, 557, 800, 43);
    QPalette face = bottomBar_->palette();
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    bottomBar_->setPalette(face);
    bottomBar_->setAutoFillBackground(true);

    catalogueList_ = new QComboBox(this);
    catalogueList_->setObjectName(QStringLiteral("Listings"));
    catalogueList_->setGeometry(6, 564, 561, 28);
    catalogueList_->setFont(windowFont(12));
    catalogueList_->setEditable(false);

    processButton_ = new QPushButton(QStringLiteral("Process New Voicing"), this);
    processButton_->setObjectName(QStringLiteral("Processing"));
    processButton_->setGeometry(576, 565, 168, 26);
    processButton_->setFont(windowFont(12));

    exitButton_ = new QPushButton(QStringLiteral("Exit"), this);
    exitButton_->setObjectName(QStringLiteral("Done"));
    exitButton_->setGeometry(751, 565, 40, 26);
    exitButton_->setFont(windowFont(12));

    versionLabel_ = new QLabel(QString::fromUtf8(kVersionText), this);
    versionLabel_->setObjectName(QStringLiteral("Version"));
    versionLabel_->setGeometry(753, 591, 40, 7);
    QFont tiny = windowFont(5.25);
    tiny.setPixelSize(7);
    versionLabel_->setFont(tiny);
    QPalette grey = versionLabel_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    versionLabel_->setPalette(grey);

    for (auto& player : players_) player = std::make_unique<SoundPlayer>();

    gallery_ = new GalleryPanel(this);
    gallery_->askSaveFile = [this](const QString& kind, const QString& caption, const QString& name,
                                   const QString& filter) {
        return askSaveFile(this, state_.program.root, kind, caption, name, filter);
    };
    gallery_->message = [this](const std::string& text) { showMessage(hooks_.message, text); };
    dataPagePanel_ = new DataPagePanel(state_, hooks_, this);
    showDataButton_ = new QPushButton(QStringLiteral("Data Page"), this);
    showDataButton_->setObjectName(QStringLiteral("ShowData"));
    showDataButton_->setGeometry(672, 513, 105, 18);
    showDataButton_->setToolTip(QStringLiteral("Open the spectrum views of the voicing"));

    // After the gallery, so that the secondary and tertiary panels cover its depth controls.
    for (int c = 1; c <= 3; ++c) {
        ChannelPanelHooks panelHooks;
        panelHooks.player = players_[static_cast<std::size_t>(c - 1)].get();
        panelHooks.playback = [this] { return channelPlayback(); };
        panelHooks.spectrum = [this] { return std::span<const Complex>(state_.loaded.loadedSpectrum); };
        panelHooks.message = [this](const std::string& text) { showMessage(hooks_.message, text); };
        panelHooks.deviceChosen = [this, c](int index) { devicesChosen(c, index); };
        panelHooks.navigate = [this, c] { channelNavigationClicked(c); };
        channelPanels_[static_cast<std::size_t>(c - 1)] =
            new ChannelPanel(state_.channels.rendering[c], panelHooks, this);
    }

    curtain_ = new QWidget(this);
    curtain_->setObjectName(QStringLiteral("Blanker"));
    curtain_->setAutoFillBackground(true);
    curtain_->setGeometry(0, 0, 800, kBlankerEmpty);

    // Over the empty window only, below the catalogue's row: it covers no control.
    emptyHint_ = new QLabel(QString::fromUtf8(kEmptyHint), this);
    emptyHint_->setObjectName(QStringLiteral("EmptyHint"));
    emptyHint_->setGeometry(100, 258, 600, 40);
    emptyHint_->setFont(windowFont(12));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    QPalette light = emptyHint_->palette();
    light.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    emptyHint_->setPalette(light);
    emptyHint_->hide();

    catalogueList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(catalogueList_, &QWidget::customContextMenuRequested, this, &MainWindow::showCatalogueMenu);
    askVoicingName = [this](const QString& current) {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("RenameDialog"));
        dialog.setWindowTitle(QStringLiteral("Rename voicing"));
        dialog.setLabelText(QStringLiteral("New name of the voicing \"%1\":").arg(current));
        dialog.setTextValue(current);
        fitTitle(&dialog);
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
    };
    catalogueSettle_ = new QTimer(this);
    catalogueSettle_->setSingleShot(true);
    catalogueSettle_->setInterval(150);
    connect(catalogueSettle_, &QTimer::timeout, this, &MainWindow::catalogueFolderChanged);

    chromaTimer_ = new QTimer(this);
    chromaTimer_->setObjectName(QStringLiteral("Chroma"));
    chromaTimer_->setInterval(kChromaInterval);

    hooks_.yield = [this] {
        syncAll();
        QCoreApplication::processEvents();
    };
    hooks_.showSplash = [this] {
        Splash splash(this);
        splash.exec();
        // The window the user works in takes the keyboard once the splash has gone.
        raise();
        activateWindow();
    };
    hooks_.initPlayers = [this] {
        for (auto& player : players_) player->init(this);
    };
    hooks_.deviceDescriptions = [this](int channel) {
        return players_[static_cast<std::size_t>(channel - 1)]->deviceDescriptions();
    };
    hooks_.setDevice = [this](int channel, int device) {
        players_[static_cast<std::size_t>(channel - 1)]->setDevice(device);
    };
    hooks_.ejectPlayers = [this] {
        for (auto& player : players_) player->eject();
    };
    // Ends at once, without further clean-up; this also steps round a crash in Qt 6.4's PulseAudio
    // clean-up at exit. The voicing shown last is kept first.
    hooks_.endProgram = [this] {
        waitForSettings();
        std::fflush(nullptr);
        std::_Exit(0);
    };
    hooks_.message = [this](const std::string& text) { showWarning(this, text); };
    hooks_.views = gallery_;
    addUserGuideKey(this, [this](const std::string& text) { hooks_.message(text); });
    RenderingChannels& rendering = state_.channels.rendering;
    hooks_.resetChannels = [this, &rendering] {
        const std::array<SoundOutput*, 3> players{players_[0].get(), players_[1].get(), players_[2].get()};
        SilenceChannels(rendering, players, state_.loaded.reinforcementAvailable);
        ResetChannelsForLoad(rendering);
    };
    hooks_.resetDensities = [&rendering] { ZeroChannelDensities(rendering); };
    hooks_.resetReinforcement = [&rendering] { OfferReinforcement(rendering); };
    hooks_.hideDataPageViews = [this] { HideSpectraViews(state_.dataPage.page.views); };
    hooks_.trash = moveToTrash;
    hooks_.confirm = [this](const std::string& question) {
        // Deleting loses the voicing: Return alone must not do it.
        return QMessageBox::question(this, windowTitle(), QString::fromStdString(question),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };

    connect(processButton_, &QPushButton::clicked, this, &MainWindow::processingClicked);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::doneClicked);
    connect(catalogueList_, &QComboBox::currentIndexChanged, this, &MainWindow::listingsChosen);
    connect(chromaTimer_, &QTimer::timeout, this, &MainWindow::chromaTick);
    connectGallery();
    connect(showDataButton_, &QPushButton::clicked, this, &MainWindow::showDataClicked);
    // A button pressed from the keyboard hides itself; the keyboard follows to what comes up.
    connect(dataPagePanel_, &DataPagePanel::dataClicked, this, [this] {
        const bool keyboard = dataPagePanel_->isAncestorOf(QApplication::focusWidget());
        SpectraDataClick(state_);
        syncAll();
        if (keyboard) gallery_->view(kDataPageView)->setFocus(Qt::TabFocusReason);
    });
    connect(dataPagePanel_, &DataPagePanel::closeClicked, this, [this] {
        const bool keyboard = dataPagePanel_->isAncestorOf(QApplication::focusWidget());
        SpectraExitClick(state_);
        syncAll();
        if (keyboard) focusMatrix();
    });
    connect(gallery_, &GalleryPanel::dataPageClicked, this, [this] {
        const bool keyboard = gallery_->view(kDataPageView)->hasFocus();
        DataPageClick(state_);
        syncAll();
        if (keyboard) focusMatrix();
    });

    showAbout = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Quenmoor"), text, QMessageBox::Close,
                        this);
        box.setObjectName(QStringLiteral("AboutBox"));
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    };
    state_.dataPage.highContrast = loadHighContrast(state_.program.root);
    auto* highContrastKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+H")), this);
    highContrastKey->setContext(Qt::WindowShortcut);
    connect(highContrastKey, &QShortcut::activated, this,
            [this] { setHighContrast(!state_.dataPage.highContrast); });
    connect(dataPagePanel_, &DataPagePanel::highContrastChosen, this, &MainWindow::setHighContrast);
    ImageView* summaryChart = gallery_->view(kDataPageView);
    summaryChart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(summaryChart, &QWidget::customContextMenuRequested, this, [this, summaryChart](const QPoint& at) {
        QMenu* menu = summaryChartMenu();
        menu->exec(summaryChart->mapToGlobal(at));
        menu->deleteLater();
    });
    applyControlHelp(this);

    // Before the first sync, while every control that may take focus does.
    setTabOrderByPlace(this);
    syncAll();
    // Last, so that it finds every control in its logical place.
    layout_ = new LogicalLayout(this, QSize(800, 600));
    FocusFrame::install(this);
    addKeyboardMenus(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::waitForSettings() {
    lastVoicing_->wait();
}

void MainWindow::setProcessingWindowFactory(ProcessingWindowFactory factory) {
    processingWindowFactory_ = std::move(factory);
    hooks_.openProcessingWindow = [this] {
        if (!processingWindowFactory_) return;
        const std::unique_ptr<QDialog> window = processingWindowFactory_(state_.program, this);
        if (window) window->exec();
    };
}

void MainWindow::startUp() {
    StartUp(state_, hooks_);
    // The keyboard starts on the list of voicings, and stays there while the voicing shown last
    // loads.
    catalogueList_->setFocus(Qt::OtherFocusReason);
    // The voicing shown last is shown again.
    rememberedVoicing_ = loadLastVoicing(state_.program.root);
    const auto& listings = state_.catalogue.listings;
    const auto last = std::find(listings.begin(), listings.end(), rememberedVoicing_);
    if (!rememberedVoicing_.empty() && last != listings.end())
        ChooseListing(state_, static_cast<int>(last - listings.begin()), hooks_);
    watchCatalogueFolder();
    // Watching begins once the lists hold the outputs that start-up found.
    if (!outputWatch_) {
        outputWatch_ = new OutputWatch(this);
        connect(outputWatch_, &OutputWatch::changed, this, &MainWindow::outputsChanged);
    }
    syncAll();
}

void MainWindow::syncCatalogue() {
    fillCombo(catalogueList_, state_.catalogue.listings, state_.catalogue.listingsChosen);
    // A load disables the list for a moment, and the keyboard would move on to "Exit", where Space
    // ends the program: it comes back to the list once the voicing shows.
    if (state_.catalogue.loading && focusWidget() == catalogueList_) listKeepsKeyboard_ = true;
    catalogueList_->setEnabled(!state_.catalogue.loading);
    if (!state_.catalogue.loading && listKeepsKeyboard_) {
        listKeepsKeyboard_ = false;
        catalogueList_->setFocus(Qt::OtherFocusReason);
    }
    // The loaded voicing's note, where it covers nothing; and its name when the list cuts it short.
    QString tip = QString::fromStdString(sungPitchReadoutOf(state_));
    const QString shown = catalogueList_->currentText();
    if (catalogueList_->fontMetrics().horizontalAdvance(shown) > textRoom(catalogueList_))
        tip = tip.isEmpty() ? shown : shown + QLatin1Char('\n') + tip;
    catalogueList_->setToolTip(tip);
    processButton_->setEnabled(state_.catalogue.processingEnabled && !state_.catalogue.loading);
    curtain_->setGeometry(0, 0, 800, state_.catalogue.blankerHeight);
    curtain_->setVisible(state_.catalogue.blankerVisible);
    curtain_->raise();
    // The whole-window curtain covers the bottom bar too: Tab must not land there unseen.
    const bool barCovered = state_.catalogue.blankerVisible && state_.catalogue.blankerHeight > kBlankerEmpty;
    for (QWidget* control : std::initializer_list<QWidget*>{catalogueList_, processButton_, exitButton_})
        control->setFocusPolicy(barCovered ? Qt::NoFocus : Qt::StrongFocus);
    emptyHint_->setVisible(showsEmptyHint(state_.catalogue));
    emptyHint_->raise();
    if (!state_.loaded.voicingName.empty() && state_.loaded.voicingName != rememberedVoicing_) {
        rememberedVoicing_ = state_.loaded.voicingName;
        lastVoicing_->keep(rememberedVoicing_);
    }
    // In presentation the large view stands alone above the black curtain.
    if (state_.gallery.presentation) gallery_->raiseMatrix();
}

void MainWindow::syncDevices() {
    for (int c = 2; c <= 3; ++c) {
        const DeviceList& list = state_.devices.of(c);
        channelPanel(c).syncDevices(list, player(c).fallenBackToDefault());
    }
}

void MainWindow::syncChannels() {
    for (int c = 1; c <= 3; ++c) {
        ChannelPanel& panel = channelPanel(c);
        panel.sync();
        panel.syncNavigation(state_.channels.jumpButtonsEnabled);
        // The primary's controls are hidden under the panel that covers them.
        // Under the curtain of presentation or of the data page they are hidden too, out of the
        // keyboard's reach.
        panel.setVisible(!state_.catalogue.blankerVisible &&
                         (c == 1 ? state_.gallery.columnShown && state_.channels.panelShown == 0
                                 : state_.channels.panelShown == c));
    }
}

void MainWindow::syncTimers() {
    if (state_.timers.chromaRunning && !chromaTimer_->isActive()) chromaTimer_->start();
    if (!state_.timers.chromaRunning && chromaTimer_->isActive()) chromaTimer_->stop();
}

// The data page and the summary chart view lie over the curtain, the one over the rest.
void MainWindow::syncDataPage() {
    dataPagePanel_->sync();
    gallery_->setHighContrast(state_.dataPage.highContrast);
    dataPagePanel_->raise();
    gallery_->view(kDataPageView)->raise();
    // The page needs a loaded voicing. Under the curtain (and so under the page) the button is hidden,
    // so that the keyboard does not reach it either.
    showDataButton_->setVisible(!state_.loaded.voicingName.empty() && !state_.catalogue.loading &&
                                !state_.catalogue.blankerVisible);
}

void MainWindow::syncGallery() {
    gallery_->sync(state_);
    // Key preview: in presentation every key typed in the window reaches VisualKey first.
    if (state_.gallery.presentation != previewingKeys_) {
        previewingKeys_ = state_.gallery.presentation;
        if (previewingKeys_)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
}

// The gallery first: the curtain is raised over it, then the data page over the curtain.
void MainWindow::syncAll() {
    syncGallery();
    syncChannels();
    syncDevices();
    syncCatalogue();
    syncTimers();
    syncDataPage();
}

void MainWindow::processingClicked() {
    ProcessNewVoicing(state_, hooks_);
    syncAll();
}

void MainWindow::doneClicked() {
    ExitProgram(hooks_);
}

void MainWindow::listingsChosen(int index) {
    // Choosing loads the voicing, which touches every panel.
    ChooseListing(state_, index, hooks_);
    syncAll();
}

void MainWindow::devicesChosen(int channel, int index) {
    DeviceChosen(state_.devices, channel, index, state_.deviceConfig(), hooks_.setDevice, hooks_.message);
    syncDevices();
}

void MainWindow::outputsChanged() {
    const std::vector<std::string> present =
        hooks_.deviceDescriptions ? hooks_.deviceDescriptions(2) : std::vector<std::string>{};
    OutputsChanged(state_.devices, present, hooks_.setDevice);
    // The primary channel, and any other on the default output, follow a new default output too.
    for (auto& player : players_) player->followOutputs();
    syncDevices();
}

QMenu* MainWindow::catalogueMenu() {
    const bool chosen = !chosenVoicing(state_.catalogue).empty() && !state_.catalogue.loading;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CatalogueMenu"));
    menu->addAction(QStringLiteral("Rename voicing…"), this, &MainWindow::renameVoicingClicked)
        ->setEnabled(chosen);
    menu->addAction(QStringLiteral("Delete voicing…"), this, &MainWindow::deleteVoicingClicked)
        ->setEnabled(chosen);
    menu->addSeparator();
    QAction* guide = menu->addAction(QStringLiteral("User guide"), this, [this] {
        openUserGuide([this](const std::string& text) { hooks_.message(text); });
    });
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    menu->addAction(QStringLiteral("About Quenmoor"), this, &MainWindow::aboutClicked);
    return menu;
}

void MainWindow::showCatalogueMenu(const QPoint& position) {
    QMenu* menu = catalogueMenu();
    menu->exec(catalogueList_->mapToGlobal(position));
    menu->deleteLater();
}

QString MainWindow::aboutText() const {
    return QString::fromStdString(quenmoor::aboutText(versionLine_.toStdString(), state_.program.root));
}

void MainWindow::aboutClicked() {
    if (showAbout) showAbout(aboutText());
}

QMenu* MainWindow::summaryChartMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("SummaryChartMenu"));
    addHighContrastAction(menu, state_.dataPage.highContrast, [this](bool on) { setHighContrast(on); });
    return menu;
}

void MainWindow::setHighContrast(bool on) {
    if (on != state_.dataPage.highContrast) {
        state_.dataPage.highContrast = on;
        saveHighContrast(state_.program.root, on, hooks_.message);
    }
    syncDataPage();
}

void MainWindow::renameVoicingClicked() {
    const std::string current = chosenVoicing(state_.catalogue);
    if (current.empty() || !askVoicingName) return;
    const QString name = askVoicingName(QString::fromStdString(current));
    if (name.isEmpty()) return;
    RenameChosenVoicing(state_, hooks_, name.toStdString());
    syncAll();
}

void MainWindow::deleteVoicingClicked() {
    DeleteChosenVoicing(state_, hooks_);
    syncAll();
}

void MainWindow::watchCatalogueFolder() {
    if (!catalogueWatch_) {
        catalogueWatch_ = new QFileSystemWatcher(this);
        // The root too: a Matrices folder made later is watched from then on.
        const auto changed = [this] { catalogueSettle_->start(); };
        connect(catalogueWatch_, &QFileSystemWatcher::directoryChanged, this, changed);
    }
    for (const std::filesystem::path& folder : {state_.program.root.root, state_.program.root.matrices()}) {
        const QString path = QString::fromStdString(folder.string());
        if (!catalogueWatch_->directories().contains(path) && QFileInfo(path).isDir())
            catalogueWatch_->addPath(path);
    }
}

void MainWindow::catalogueFolderChanged() {
    watchCatalogueFolder();
    // A load or a run lists the catalogue itself when it ends; one more look once it has.
    if (state_.catalogue.loading || state_.catalogue.processing) {
        catalogueSettle_->start();
        return;
    }
    CatalogueFolderChanged(state_, hooks_);
    syncAll();
}

void MainWindow::channelNavigationClicked(int channel) {
    ChannelNavigationClicked(state_, channel);
    // The gallery's depth controls hide under a secondary or tertiary panel.
    syncGallery();
    syncChannels();
}

ChannelPlayback MainWindow::channelPlayback() {
    ChannelPlayback playback;
    playback.root = state_.program.root;
    playback.voicingName = state_.loaded.voicingName;
    playback.reinforcementAvailable = state_.loaded.reinforcementAvailable;
    playback.yield = hooks_.yield;
    playback.secondsSinceMidnight = secondsSinceMidnight;
    return playback;
}

void MainWindow::showDataClicked() {
    const bool keyboard = showDataButton_->hasFocus();
    ShowData(state_, hooks_);
    syncAll();
    if (keyboard) dataPagePanel_->viewButton(0)->setFocus(Qt::TabFocusReason);
}

void MainWindow::chromaTick() {
    ChromaTick(state_, hooks_, secondsSinceMidnight());
    // Every panel: the hue, the elapsed times, and a device list whose player fell back to the
    // default output.
    syncAll();
}

void MainWindow::connectGallery() {
    GalleryPanel* g = gallery_;
    connect(g, &GalleryPanel::thumbnailPicked, this, [this](int j) {
        PickMatrix(state_, hooks_, j);
        syncAll();
    });
    connect(g, &GalleryPanel::thumbnailSecondPicked, this, [this](int j) {
        PickMatrixSmall(state_, hooks_, j);
        syncGallery();
    });
    connect(g, &GalleryPanel::matrixClicked, this, [this] {
        TogglePresentation(state_);
        syncGallery();
        syncChannels();
        syncCatalogue();
        // "Data Page" comes back with the curtain's going, not at the next tick.
        syncDataPage();
        // In presentation the large view is all there is; the keyboard must not stay on a control
        // under the curtain.
        focusMatrix();
    });
    connect(g, &GalleryPanel::resizeClicked, this, [this](bool checked) {
        ResizeClicked(state_, checked);
        syncGallery();
    });
    connect(g, &GalleryPanel::depthChanged, this, [this](int value) {
        DepthChanged(state_, hooks_, value);
        syncAll();
    });
    connect(g, &GalleryPanel::dynamicsClicked, this, [this](bool checked) {
        DynamicsClicked(state_, hooks_, checked);
        syncAll();
    });
    connect(g, &GalleryPanel::portaclesClicked, this, [this] {
        PortaclesClicked(state_, hooks_);
        syncGallery();
    });
}

void MainWindow::visualKeyPressed(const QKeyEvent& event) {
    const QByteArray text = event.text().toLatin1();
    if (text.size() != 1) return;
    VisualKey(state_, hooks_, text[0]);
    syncGallery();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // In presentation the preview has seen this key already.
    if (!previewingKeys_) visualKeyPressed(*event);
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && escapePressed()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && previewingKeys_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            visualKeyPressed(*key);
            // The shortcut table saw Escape first; then it ends presentation.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && escapePressed())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The keyboard goes to the large view, where Return toggles presentation.
void MainWindow::focusMatrix() {
    if (QWidget* matrix = gallery_->view(kMatrixView); matrix->focusPolicy() != Qt::NoFocus)
        matrix->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::escapePressed() {
    if (state_.gallery.presentation) {
        TogglePresentation(state_);
    } else if (state_.dataPage.mapsVisible) {
        SpectraExitClick(state_);
    } else if (state_.dataPage.visible) {
        DataPageClick(state_);
    } else {
        return false;
    }
    syncAll();
    focusMatrix();
    return true;
}

} // namespace quenmoor
