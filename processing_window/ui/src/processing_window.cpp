#include "quenmoor/processing_window/processing_window.h"

#include "quenmoor/platform/logical_layout.h"
#include "quenmoor/platform/png_conversion.h"
#include "quenmoor/platform/program_starter.h"
#include "quenmoor/platform/surface_view.h"
#include "quenmoor/platform/window_helpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace quenmoor {

namespace {

constexpr int kRefresherInterval = 4096;

const QString kSoundFileFilter =
    QStringLiteral("Sound files (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.aifc *.mp3);;All files (*)");

// The local files among dropped URLs.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

RejectionChoice askRejectionChoice(QWidget* parent, const std::string& file, const std::string& reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Harmonic Processing"),
                    QStringLiteral("\"%1\" cannot be processed.\n\n%2")
                        .arg(QString::fromStdString(file), QString::fromStdString(reason)),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RejectionChoice"));
    box.setInformativeText(QStringLiteral("Convert makes a new recording of it that can be processed; the "
                                          "original stays.\nDelete removes \"%1\" from the Waves folder.\n"
                                          "Keep leaves it there.")
                               .arg(QString::fromStdString(file)));
    QPushButton* convert = box.addButton(QStringLiteral("Convert"), QMessageBox::AcceptRole);
    QPushButton* remove = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep"), QMessageBox::RejectRole);
    box.setDefaultButton(convert);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == convert) return RejectionChoice::Convert;
    if (box.clickedButton() == remove) return RejectionChoice::Delete;
    return RejectionChoice::Keep;
}

void apply(QWidget* widget, const ControlState& control) {
    widget->setEnabled(control.enabled);
    widget->setVisible(control.visible);
}

} // namespace

ProcessingWindow::ProcessingWindow(ProgramState& program, QWidget* parent)
    : QDialog(parent), state_(program) {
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

    recordingList_ = new QListWidget(this);
    recordingList_->setObjectName(QStringLiteral("File1"));
    recordingList_->setGeometry(6, 568, 427, 26);
    recordingList_->setSelectionMode(QAbstractItemView::SingleSelection);
    recordingList_->setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);

    auto makeButton = [this](const char* name, const char* caption, QRect place, double points) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(place);
        button->setFont(windowFont(points));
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
    // Created last so that it lies in front of "Record" and "Process".
    badFileButton_ = makeButton("BadFile", kBadFileCaption, {439, 568, 241, 26}, 9.75);

    refresher_ = new QTimer(this);
    refresher_->setObjectName(QStringLiteral("Refresher"));
    refresher_->setInterval(kRefresherInterval);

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
    hooks_.chooseForRejected = [this](const std::string& file, const std::string& reason) {
        return askRejectionChoice(this, file, reason);
    };
    hooks_.ask = [this](const std::string& question) {
        return QMessageBox::question(this, QStringLiteral("Harmonic Processing"),
                                     QString::fromStdString(question)) == QMessageBox::Yes;
    };

    connect(recordingList_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = recordingList_->selectedItems();
        if (!selected.isEmpty()) fileChosen(recordingList_->row(selected.first()));
    });
    connect(recordingList_, &QListWidget::customContextMenuRequested, this, &ProcessingWindow::showListMenu);
    connect(badFileButton_, &QPushButton::clicked, this, &ProcessingWindow::badFileClicked);
    connect(processButton_, &QPushButton::clicked, this, &ProcessingWindow::processClicked);
    connect(batchButton_, &QPushButton::clicked, this, &ProcessingWindow::batchInvoked);
    connect(recordButton_, &QPushButton::clicked, this, &ProcessingWindow::recordClicked);
    connect(closeButton_, &QPushButton::clicked, this, &ProcessingWindow::closeClicked);
    connect(refresher_, &QTimer::timeout, this, &ProcessingWindow::refresherTick);

    OpenProcessingWindow(state_);
    syncFromState();
    // Scales the 800 × 600 layout to whatever size the window is given.
    new LogicalLayout(this, QSize(800, 600));
    setWindowState(windowState() | Qt::WindowMaximized);
}

ProcessingWindow::~ProcessingWindow() = default;

void ProcessingWindow::applyListing() {
    const QSignalBlocker blocker(recordingList_);
    showEntries(recordingList_, state_.fileEntries);
    if (state_.selectedIndex >= 0 && state_.selectedIndex < recordingList_->count()) {
        recordingList_->setCurrentRow(state_.selectedIndex);
    } else {
        recordingList_->clearSelection();
    }
}

void ProcessingWindow::syncFromState() {
    applyListing();
    apply(recordingList_, state_.file1);
    apply(recordButton_, state_.recorder);
    apply(badFileButton_, state_.badFile);
    apply(batchButton_, state_.batch);
    apply(processButton_, state_.sequence);
    apply(closeButton_, state_.done);
    apply(stageButtons_[0], state_.waveMap);
    apply(stageButtons_[1], state_.logFft);
    apply(stageButtons_[2], state_.saveMaps);
    badFileButton_->raise();
    for (int k = 1; k <= 7; ++k) {
        pictures_[k]->setVisible(state_.pictureVisible[k]);
        pictures_[k]->update();
    }
    glyphView_->update();
    if (state_.refresherRunning && !refresher_->isActive()) refresher_->start();
    if (!state_.refresherRunning && refresher_->isActive()) refresher_->stop();
}

void ProcessingWindow::fileChosen(int row) {
    if (!state_.file1.enabled) return;
    CheckWave(state_, row, hooks_.message);
    syncFromState();
}

void ProcessingWindow::badFileClicked() {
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

void ProcessingWindow::recordClicked() {
    StartRecorder(state_, hooks_);
    syncFromState();
}

void ProcessingWindow::closeClicked() {
    if (!state_.done.enabled) return;
    accept();
}

void ProcessingWindow::refresherTick() {
    RefresherTick(state_);
    syncFromState();
}

void ProcessingWindow::addFiles(const QStringList& paths) {
    std::vector<std::filesystem::path> files;
    for (const QString& path : paths) files.emplace_back(path.toStdString());
    AddRecordings(state_, files, hooks_);
    syncFromState();
}

void ProcessingWindow::showListMenu(const QPoint& at) {
    showAddMenu(recordingList_->viewport()->mapToGlobal(at));
}

void ProcessingWindow::contextMenuEvent(QContextMenuEvent* event) {
    showAddMenu(event->globalPos());
}

void ProcessingWindow::showAddMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    QAction* add = menu.addAction(QStringLiteral("Add recordings…"));
    add->setEnabled(state_.file1.enabled);
    if (menu.exec(globalPosition) != add) return;
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Add recordings"), QString(), kSoundFileFilter);
    if (!paths.isEmpty()) addFiles(paths);
}

void ProcessingWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (state_.file1.enabled && !localFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ProcessingWindow::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (!state_.file1.enabled || files.isEmpty()) return;
    event->acceptProposedAction();
    addFiles(files);
}

void ProcessingWindow::reject() {
    if (state_.done.enabled) QDialog::reject();
}

} // namespace quenmoor
