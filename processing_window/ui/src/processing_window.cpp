/*
 * Builds the Harmonic Processing dialog's widgets at fixed places in an 800 × 600 design and ties
 * each user action to a logic function that works on state_. Each slot follows the same order: it
 * returns early when the state marks its control disabled, then calls the logic with the state and
 * hooks, then calls syncFromState to copy the state back onto the widgets. The hooks set in the
 * constructor give that logic its way to reach the user, to repaint and run events during long
 * work, to convert pictures and to start programs. The refresh timer is started and stopped only
 * by syncFromState, following state_.refresherRunning. Drops and the context menu both feed
 * addFiles, which hands the paths to AddRecordings.
 */
#include "quenmoor/processing_window/ui/processing_window.h"

#include "quenmoor/analysis/colour.h"
#include "quenmoor/platform/qt/focus_frame.h"
#include "quenmoor/platform/qt/high_contrast_setting.h"
#include "quenmoor/platform/qt/keyboard_menus.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/png_conversion.h"
#include "quenmoor/platform/qt/program_starter.h"
#include "quenmoor/platform/qt/reference_pitch_setting.h"
#include "quenmoor/platform/qt/scaled_style.h"
#include "quenmoor/platform/qt/surface_view.h"
#include "quenmoor/platform/qt/user_guide_opener.h"
#include "quenmoor/platform/qt/window_helpers.h"
#include "quenmoor/platform/qt/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace quenmoor {

namespace {

// Interval of the Refresher timer in milliseconds, as QTimer counts it; its ticks reach
// refresherTick only while syncFromState keeps it running.
constexpr int kRefresherInterval = 4096;
// The file list's scroll bar, in logical pixels: its two arrows share the one row's height, so
// they are made wide enough to see and hit.
constexpr int kListScrollBarWidth = 22;
constexpr const char* kWindowTitle = "Harmonic Processing";

// In Qt's filter syntax each entry separated by ";;" is a caption followed by its patterns; "All
// files" lets the user pick a sound file whose extension is not listed.
const QString kSoundFileFilter =
    QStringLiteral("Sound files (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.aifc *.mp3);;All files (*)");

// The local files among dropped URLs.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    // A drag with no MIME data yields an empty list, which dragEnterEvent and dropEvent both treat
    // as nothing to take.
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

// Shows the refusal in a modal box and maps the clicked button to a RejectionChoice; Convert is
// offered only when the refused recording is convertible.
RejectionChoice askRejectionChoice(QWidget* parent, const RefusedRecording& refused) {
    const QString file = QString::fromStdString(refused.file);
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kWindowTitle),
                    QString::fromStdString(refusalLine(refused)), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RejectionChoice"));
    QString help =
        QStringLiteral("Delete removes \"%1\" from the Waves folder.\nKeep leaves it there.").arg(file);
    QPushButton* convert = nullptr;
    if (refused.convertible) {
        help.prepend(QStringLiteral("Convert makes a new recording of it that can be processed; the "
                                    "original is kept in Waves/Originals.\n"));
        convert = box.addButton(QStringLiteral("Convert"), QMessageBox::AcceptRole);
    }
    box.setInformativeText(help);
    QPushButton* remove = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep"), QMessageBox::RejectRole);
    // Return alone therefore never deletes: it converts when that is offered, and keeps otherwise.
    box.setDefaultButton(convert ? convert : keep);
    box.setEscapeButton(keep);
    box.exec();
    // convert is null when Convert is not offered, so it is tested first; without that test a null
    // clickedButton() would match it.
    if (convert && box.clickedButton() == convert) return RejectionChoice::Convert;
    if (box.clickedButton() == remove) return RejectionChoice::Delete;
    return RejectionChoice::Keep;
}

// A hidden control keeps its enabled flag, so it comes back in the state the logic gave it when it
// is shown again.
void apply(QWidget* widget, const ControlState& control) {
    widget->setEnabled(control.enabled);
    widget->setVisible(control.visible);
}

} // namespace

// Every widget has to exist before syncFromState runs near the end, because it writes to all of
// them; LogicalLayout is created after that sync and scales the 800 × 600 positions used here.
ProcessingWindow::ProcessingWindow(ProgramState& program, QWidget* parent)
    : QDialog(parent), state_(program) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    // keepWindowFrame at the end of the constructor may give the window a frame again.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(800, 600);
    setFont(windowFont(12));
    paintBlack(this);

    auto* shape1 = new QWidget(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(0, 0, 800, 561);
    shape1->setAutoFillBackground(true);

    dividerLine_ = new QWidget(this);
    dividerLine_->setObjectName(QStringLiteral("bar"));
    dividerLine_->setGeometry(0, 22, 800, 3);
    dividerLine_->setAutoFillBackground(true);

    auto& processing = state_.processing;
    // Entry 0 is unused so that k matches the Picture numbers. The six matrices form a 3 × 2 grid
    // of 256-pixel squares placed 261 apart, e.g. the second column at x = 10 + 261 = 271.
    const std::array<QPoint, 8> places{QPoint(),  {10, 32},   {271, 32},  {532, 32},
                                       {10, 293}, {271, 293}, {532, 293}, {6, 28}};
    for (int k = 1; k <= 6; ++k) {
        pictures_[k] = new SurfaceView(&processing.picture[k], 0, this);
        pictures_[k]->setGeometry(places[k].x(), places[k].y(), 256, 256);
    }
    // Picture7 frames the 789 × 530 chart with a one-pixel border.
    pictures_[7] = new SurfaceView(&processing.picture[7], 1, this);
    pictures_[7]->setGeometry(6, 28, 791, 532);
    // The summary chart in the main window's high contrast, on screen only.
    if (storedHighContrast(program.root)) pictures_[7]->setShownColours(readableOnBlack);
    // All seven start hidden; syncFromState then shows each one as state_.pictureVisible says.
    for (int k = 1; k <= 7; ++k) {
        pictures_[k]->setObjectName(QStringLiteral("Picture%1").arg(k));
        pictures_[k]->setAccessibleName(k == 7 ? QStringLiteral("Summary chart")
                                               : QStringLiteral("Matrix %1").arg(k));
        pictures_[k]->hide();
    }
    glyphView_ = new SurfaceView(&processing.glyphSheet, 2, this);
    glyphView_->setObjectName(QStringLiteral("Picture8"));
    glyphView_->setAccessibleName(QStringLiteral("Run progress"));
    glyphView_->setGeometry(750, 565, 46, 31);

    recordingList_ = new QListWidget(this);
    recordingList_->setObjectName(QStringLiteral("File1"));
    recordingList_->setGeometry(6, 568, 427, 26);
    recordingList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is one row high, so scrolling per item makes each arrow click step exactly one
    // recording.
    recordingList_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ScaledStyle::apply(recordingList_->verticalScrollBar(), kListScrollBarWidth);
    // Drops are taken anywhere on the dialog; dragEnterEvent accepts them only while File1 is
    // enabled.
    setAcceptDrops(true);

    auto makeButton = [this](const char* name, const char* caption, QRect place, double points) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(place);
        button->setFont(windowFont(points));
        // In a QDialog an auto-default button becomes the default when it has focus, and Return
        // would then click it.
        button->setAutoDefault(false);
        return button;
    };
    recordButton_ = makeButton("Recorder", "Record", {439, 568, 81, 26}, 12);
    batchButton_ = makeButton("Batch", "Batch Process", {574, 568, 120, 25}, 12);
    processButton_ = makeButton("Sequence", "Process", {599, 568, 81, 26}, 12);
    closeButton_ = makeButton("Done", "Close", {685, 568, 60, 26}, 12);
    stageButtons_ = {makeButton("WaveMap", "WaveMap", {268, 567, 65, 17}, 8.25),
                     makeButton("LogFFT", "LogFFT", {332, 567, 65, 17}, 8.25),
                     makeButton("SaveMaps", "SaveMaps", {396, 567, 65, 17}, 8.25)};
    batchButton_->setToolTip(QStringLiteral("Process every recording waiting in the Waves folder"));
    recordButton_->setToolTip(QStringLiteral("Start the sound recorder; save each recording under a new name "
                                             "in the Waves folder"));
    // The result line, on the black strip above the top bar where no control lies.
    resultLine_ = new QLabel(this);
    resultLine_->setObjectName(QStringLiteral("Result"));
    resultLine_->setGeometry(6, 2, 788, 19);
    resultLine_->setFont(windowFont(9.75));
    resultLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette white = resultLine_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    resultLine_->setPalette(white);
    // "Batch Process" stays hidden as designed; this is its trigger, enabled exactly when it is.
    batchAction_ = new QAction(QStringLiteral("Process all waiting recordings"), this);
    batchAction_->setObjectName(QStringLiteral("BatchAction"));
    // With a window shortcut context, Ctrl+B works anywhere in this window even though the Batch
    // button stays hidden; batchInvoked checks the batch state itself, so a press while it is
    // disabled does nothing.
    batchAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    batchAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(batchAction_);
    connect(batchAction_, &QAction::triggered, this, &ProcessingWindow::batchInvoked);
    // Created last so that it lies in front of "Record" and "Process".
    badFileButton_ = makeButton("BadFile", kBadFileCaption, {439, 568, 241, 26}, 9.75);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("Refresher"));
    refreshTimer_->setInterval(kRefresherInterval);

    // Lets long-running logic inside a slot repaint from the current state and let Qt handle
    // pending events, such as paints and timer ticks, before it goes on.
    hooks_.yield = [this] {
        syncFromState();
        QCoreApplication::processEvents();
    };
    hooks_.message = [this](const std::string& text) { showWarning(this, text); };
    // The result line names the sung pitch of the voicing made, read back from its spectrum, at the
    // reference pitch the user keeps.
    hooks_.describeMade = [this](const std::string& voicing) {
        const RootFolder& root = state_.processing.program.root;
        // The stored reference pitch, or the default when none is stored, is clamped first; when
        // no pitch is found, the text is the one sungPitchText gives for an unknown pitch.
        const std::optional<SungPitch> pitch = sungPitchOfVoicing(
            root, voicing,
            clampedReferencePitch(storedReferencePitch(root).value_or(kDefaultReferencePitch)));
        return pitch ? noteText(pitch->note) : sungPitchText(std::nullopt);
    };
    hooks_.convertToPng = convertBitmapsToPng;
    addUserGuideKey(this, [this](const std::string& text) { hooks_.message(text); });
    hooks_.startProgram = [](const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder) {
        return startProgram(program, arguments, workingFolder);
    };
    hooks_.chooseForRejected = [this](const RefusedRecording& refused) {
        return askRejectionChoice(this, refused);
    };
    hooks_.ask = [this](const std::string& question) {
        // Replacing loses the voicing made before: Return alone must not do it.
        return QMessageBox::question(this, QString::fromUtf8(kWindowTitle), QString::fromStdString(question),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };

    // applyListing blocks this list's signals, so only selections made by the user arrive here; a
    // cleared selection is ignored rather than passed on as a row.
    connect(recordingList_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = recordingList_->selectedItems();
        if (!selected.isEmpty()) fileChosen(recordingList_->row(selected.first()));
    });
    connect(badFileButton_, &QPushButton::clicked, this, &ProcessingWindow::badFileClicked);
    connect(processButton_, &QPushButton::clicked, this, &ProcessingWindow::processClicked);
    connect(batchButton_, &QPushButton::clicked, this, &ProcessingWindow::batchInvoked);
    connect(recordButton_, &QPushButton::clicked, this, &ProcessingWindow::recordClicked);
    connect(closeButton_, &QPushButton::clicked, this, &ProcessingWindow::closeClicked);
    connect(refreshTimer_, &QTimer::timeout, this, &ProcessingWindow::refresherTick);

    OpenProcessingWindow(state_);
    syncFromState();
    setTabOrderByPlace(this);
    // Focus would make the list's first row current, which looks chosen though nothing is.
    closeButton_->setFocus();
    // Scales the 800 × 600 layout to whatever size the window is given.
    new LogicalLayout(this, QSize(800, 600));
    FocusFrame::install(this);
    addKeyboardMenus(this);
    // Frameless and filling the screen, or framed where the user left it after F11.
    keepWindowFrame(
        this, QString::fromStdString((state_.processing.program.root.source() / "quenmoor.ini").string()),
        QStringLiteral("ProcessingWindow"));
}

ProcessingWindow::~ProcessingWindow() = default;

void ProcessingWindow::applyListing() {
    const QSignalBlocker blocker(recordingList_);
    showEntries(recordingList_, state_.fileEntries);
    recordingList_->setToolTip(QString::fromStdString(state_.listingError));
    fitRowsToView(recordingList_);
    // A selectedIndex of -1, or one past the end after the list shrank, falls through to the
    // branches that clear the selection.
    if (state_.selectedIndex >= 0 && state_.selectedIndex < recordingList_->count()) {
        recordingList_->setCurrentRow(state_.selectedIndex);
        // A recording chosen by the program (a converted one) is brought into the one-row view.
        recordingList_->scrollToItem(recordingList_->item(state_.selectedIndex));
    } else if (!recordingList_->hasFocus()) {
        // No current row either: a current row is drawn much like a selected one.
        recordingList_->setCurrentRow(-1);
        recordingList_->clearSelection();
    } else {
        // The keyboard's row stays where the arrow keys put it, for Space to choose.
        recordingList_->clearSelection();
    }
}

// Runs after every action and tick, so the widgets always show the state as the last logic call
// left it.
void ProcessingWindow::syncFromState() {
    applyListing();
    syncResult();
    apply(recordingList_, state_.file1);
    apply(recordButton_, state_.recorder);
    apply(badFileButton_, state_.badFile);
    badFileButton_->setToolTip(QString::fromStdString(rejectionToolTip(state_)));
    apply(batchButton_, state_.batch);
    batchAction_->setEnabled(state_.batch.enabled);
    apply(processButton_, state_.sequence);
    apply(closeButton_, state_.done);
    apply(stageButtons_[0], state_.waveMap);
    apply(stageButtons_[1], state_.logFft);
    apply(stageButtons_[2], state_.saveMaps);
    // Raised on each sync because a later raise of Record or Process would otherwise cover it.
    badFileButton_->raise();
    // What the rejected file's button covers cannot be reached by the keyboard either.
    recordButton_->setFocusPolicy(state_.badFile.visible ? Qt::NoFocus : Qt::StrongFocus);
    for (int k = 1; k <= 7; ++k) {
        pictures_[k]->setVisible(state_.pictureVisible[k]);
        pictures_[k]->update();
    }
    glyphView_->update();
    // The timer is started only when it is not already active, because QTimer::start restarts the
    // interval and a sync on every action would keep delaying the next tick.
    if (state_.refresherRunning && !refreshTimer_->isActive()) refreshTimer_->start();
    if (!state_.refresherRunning && refreshTimer_->isActive()) refreshTimer_->stop();
}

void ProcessingWindow::fileChosen(int row) {
    // The list may be shown disabled while work runs; a row chosen then is ignored.
    if (!state_.file1.enabled) return;
    CheckWave(state_, row, hooks_.message);
    syncFromState();
}

void ProcessingWindow::badFileClicked() {
    // Gets all the hooks, so the logic can ask the user through chooseForRejected.
    ResolveRejected(state_, hooks_);
    syncFromState();
}

void ProcessingWindow::processClicked() {
    if (!state_.sequence.enabled) return;
    Sequence(state_, hooks_);
    syncFromState();
}

void ProcessingWindow::batchInvoked() {
    if (!state_.batch.enabled) return;
    Batch(state_, hooks_);
    syncFromState();
}

void ProcessingWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The list has just been scaled with the window.
    fitRowsToView(recordingList_);
}

void ProcessingWindow::syncResult() {
    // The outcome of the last run, or first why the list is empty; the title says the same for a
    // window manager that shows it.
    const std::string& shown = state_.listingError.empty() ? state_.status : state_.listingError;
    const QString text = QString::fromStdString(shown);
    if (resultLine_->text() != text) resultLine_->setText(text);
    // A line longer than the window is wide shows whole in its tool tip.
    resultLine_->setToolTip(text);
    setWindowTitle(shown.empty() ? QString::fromUtf8(kWindowTitle)
                                 : QStringLiteral("%1 \u2014 %2").arg(QString::fromUtf8(kWindowTitle), text));
}

void ProcessingWindow::recordClicked() {
    StartRecorder(state_, hooks_);
    syncFromState();
}

void ProcessingWindow::closeClicked() {
    // accept() ends the modal exec() with Accepted; reject() below applies the same condition for
    // Escape.
    if (!state_.done.enabled) return;
    accept();
}

void ProcessingWindow::refresherTick() {
    // The tick's logic may clear refresherRunning, and the sync that follows then stops the timer.
    RefresherTick(state_);
    syncFromState();
}

void ProcessingWindow::addFiles(const QStringList& paths) {
    std::vector<std::filesystem::path> files;
    // In the system's own encoding: a name that is not valid text is still found.
    for (const QString& path : paths) files.emplace_back(QFile::encodeName(path).toStdString());
    AddRecordings(state_, files, hooks_);
    syncFromState();
}

void ProcessingWindow::contextMenuEvent(QContextMenuEvent* event) {
    showAddMenu(event->globalPos());
}

void ProcessingWindow::showAddMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    QAction* add = menu.addAction(QStringLiteral("Add recordings…"));
    // Add stays in the menu but is disabled while the list is; the batch action shows its own
    // enabled state and its Ctrl+B.
    add->setEnabled(state_.file1.enabled);
    menu.addAction(batchAction_);
    // exec returns the action that was triggered, or null when the menu is dismissed; the batch
    // action has already run through its own signal, so only Add goes on.
    if (menu.exec(globalPosition) != add) return;
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Add recordings"),
                                                            QDir::homePath(), kSoundFileFilter);
    // A cancelled file dialog returns no paths, and nothing is added.
    if (!paths.isEmpty()) addFiles(paths);
}

void ProcessingWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptProposedAction the drag is refused, so no drop event follows.
    if (state_.file1.enabled && !localFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ProcessingWindow::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    // Checked again on drop, since the state may have changed while the drag was held over the
    // window.
    if (!state_.file1.enabled || files.isEmpty()) return;
    event->acceptProposedAction();
    addFiles(files);
}

void ProcessingWindow::reject() {
    if (state_.done.enabled) QDialog::reject();
}

} // namespace quenmoor
