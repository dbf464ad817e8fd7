/*
 * Builds the "Harmonic Processing" dialog's widgets at fixed places, wires their signals to
 * handler methods, and mirrors a ProcessingWindowState onto them. Each handler calls a procedure
 * of the window logic with hooks_, then syncFromState copies the resulting state back onto the
 * widgets. The yield hook does the same sync mid-procedure and lets pending events run, so the
 * window repaints during a long run. Because clicks can arrive during such a yield, most handlers
 * first check the matching enabled flag in the state. The Refresher timer is started or stopped by
 * each sync to follow refresherRunning.
 */
#include "quenmoor/processing_window/form2.h"

#include "quenmoor/platform/png_conversion.h"
#include "quenmoor/platform/program_starter.h"
#include "quenmoor/platform/window_helpers.h"
#include "quenmoor/processing_window/surface_view.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace quenmoor {

namespace {

// Milliseconds between listing re-reads; a tick only re-reads while both refresherRunning and
// listRefreshOn are set.
constexpr int kRefresherInterval = 4096;

// Both flags are set on every sync, since a control can change between hidden and shown
// independently of being enabled.
void apply(QWidget* widget, const ControlState& control) {
    widget->setEnabled(control.enabled);
    widget->setVisible(control.visible);
}

} // namespace

Form2::Form2(ProgramState& program, QWidget* parent) : QDialog(parent), state_(program) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Harmonic Processing"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(800, 600);
    setFont(windowFont(12));
    paintBlack(this);

    auto* shape1 = new QWidget(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(0, 0, 800, 561);
    shape1->setAutoFillBackground(true);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("bar"));
    bar_->setGeometry(0, 22, 800, 3);
    bar_->setAutoFillBackground(true);

    auto& processing = state_.processing;
    // Indexed 1..7 like Picture1..Picture7, so slot 0 is unused; the six 256-pixel views sit in
    // three columns 261 pixels apart (10, 271, 532) and two rows (32, 293).
    const std::array<QPoint, 8> places{QPoint(),  {10, 32},   {271, 32},  {532, 32},
                                       {10, 293}, {271, 293}, {532, 293}, {6, 28}};
    for (int k = 1; k <= 6; ++k) {
        pictures_[k] = new SurfaceView(&processing.picture[k], 0, this);
        pictures_[k]->setGeometry(places[k].x(), places[k].y(), 256, 256);
    }
    // Picture7 frames the 789 × 530 chart with a one-pixel border.
    pictures_[7] = new SurfaceView(&processing.picture[7], 1, this);
    pictures_[7]->setGeometry(6, 28, 791, 532);
    for (int k = 1; k <= 7; ++k) {
        pictures_[k]->setObjectName(QStringLiteral("Picture%1").arg(k));
        pictures_[k]->hide();
    }
    glyphView_ = new SurfaceView(&processing.glyphSheet, 2, this);
    glyphView_->setObjectName(QStringLiteral("Picture8"));
    glyphView_->setGeometry(750, 565, 46, 31);

    file1_ = new QListWidget(this);
    file1_->setObjectName(QStringLiteral("File1"));
    file1_->setGeometry(6, 568, 427, 26);
    file1_->setSelectionMode(QAbstractItemView::SingleSelection);

    // Auto-default is off so that Enter in the dialog does not click whichever button has focus.
    auto makeButton = [this](const char* name, const char* caption, QRect place, double points) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(place);
        button->setFont(windowFont(points));
        button->setAutoDefault(false);
        return button;
    };
    recorder_ = makeButton("Recorder", "Record", {439, 568, 81, 26}, 12);
    batch_ = makeButton("Batch", "Batch Process", {574, 568, 120, 25}, 12);
    sequence_ = makeButton("Sequence", "Process", {599, 568, 81, 26}, 12);
    done_ = makeButton("Done", "Close", {685, 568, 60, 26}, 12);
    stageButtons_ = {makeButton("WaveMap", "WaveMap", {268, 567, 65, 17}, 8.25),
                     makeButton("LogFFT", "LogFFT", {332, 567, 65, 17}, 8.25),
                     makeButton("SaveMaps", "SaveMaps", {396, 567, 65, 17}, 8.25)};
    // Created last so that it lies in front of "Record" and "Process".
    badFile_ = makeButton("BadFile", kBadFileCaption, {439, 568, 241, 26}, 9.75);

    refresher_ = new QTimer(this);
    refresher_->setObjectName(QStringLiteral("Refresher"));
    refresher_->setInterval(kRefresherInterval);

    // Runs inside a procedure: the widgets show the state as it is so far, then queued clicks,
    // timer ticks and paints are handled before the procedure goes on.
    hooks_.yield = [this] {
        syncFromState();
        QCoreApplication::processEvents();
    };
    hooks_.message = [this](const std::string& text) { showWarning(this, text); };
    hooks_.convertToPng = convertBitmapsToPng;
    hooks_.startProgram = [](const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& workingFolder) {
        return startProgram(program, arguments, workingFolder);
    };

    // Only user selections reach here, because applyListing blocks File1's signals while it
    // rebuilds the rows.
    connect(file1_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = file1_->selectedItems();
        if (!selected.isEmpty()) fileChosen(file1_->row(selected.first()));
    });
    connect(badFile_, &QPushButton::clicked, this, &Form2::badFileClicked);
    connect(sequence_, &QPushButton::clicked, this, &Form2::processClicked);
    connect(batch_, &QPushButton::clicked, this, &Form2::batchInvoked);
    connect(recorder_, &QPushButton::clicked, this, &Form2::recordClicked);
    connect(done_, &QPushButton::clicked, this, &Form2::closeClicked);
    connect(refresher_, &QTimer::timeout, this, &Form2::refresherTick);

    // The state is filled before the first sync, so the widgets open with the listing and control
    // flags OpenProcessingWindow set.
    OpenProcessingWindow(state_);
    syncFromState();
    setWindowState(windowState() | Qt::WindowMaximized);
}

Form2::~Form2() = default;

void Form2::applyListing() {
    // Without the blocker, rebuilding the rows or reselecting one would fire itemSelectionChanged
    // and re-check the recording.
    const QSignalBlocker blocker(file1_);
    showEntries(file1_, state_.fileEntries);
    // A selection index past the rebuilt list, or -1, leaves no row selected.
    if (state_.selectedIndex >= 0 && state_.selectedIndex < file1_->count()) {
        file1_->setCurrentRow(state_.selectedIndex);
    } else {
        file1_->clearSelection();
    }
}

void Form2::syncFromState() {
    applyListing();
    apply(file1_, state_.file1);
    apply(recorder_, state_.recorder);
    apply(badFile_, state_.badFile);
    apply(batch_, state_.batch);
    apply(sequence_, state_.sequence);
    apply(done_, state_.done);
    apply(stageButtons_[0], state_.waveMap);
    apply(stageButtons_[1], state_.logFft);
    apply(stageButtons_[2], state_.saveMaps);
    // BadFile overlaps "Record" and "Process" (439 to 680 across), so it is raised again on every
    // sync to stay in front when shown.
    badFile_->raise();
    for (int k = 1; k <= 7; ++k) {
        pictures_[k]->setVisible(state_.processing.pictureVisible[k]);
        pictures_[k]->update();
    }
    glyphView_->update();
    // start() only when idle, because restarting an active QTimer would push its next tick back by
    // a full interval on every sync.
    if (state_.refresherRunning && !refresher_->isActive()) refresher_->start();
    if (!state_.refresherRunning && refresher_->isActive()) refresher_->stop();
}

void Form2::fileChosen(int row) {
    // Ignored while a run or a rejection has File1 disabled.
    if (!state_.file1.enabled) return;
    CheckWave(state_, row, hooks_.message);
    syncFromState();
}

void Form2::badFileClicked() {
    // A click deletes the rejected recording outright and returns File1 and "Close" to use.
    DeleteRejected(state_, hooks_);
    syncFromState();
}

void Form2::processClicked() {
    if (!state_.sequence.enabled) return;
    Sequence(state_, hooks_);
    syncFromState();
}

void Form2::batchInvoked() {
    if (!state_.batch.enabled) return;
    // Run with one job, so the surfaces follow each recording the batch processes.
    Batch(state_, hooks_);
    syncFromState();
}

void Form2::recordClicked() {
    StartRecorder(state_, hooks_);
    syncFromState();
}

void Form2::closeClicked() {
    if (!state_.done.enabled) return;
    accept();
}

void Form2::refresherTick() {
    RefresherTick(state_);
    syncFromState();
}

// Escape and the window's own close also arrive here; while "Close" is disabled they are ignored,
// so the dialog cannot close in the middle of a run or a rejection.
void Form2::reject() {
    if (state_.done.enabled) QDialog::reject();
}

} // namespace quenmoor
