#pragma once

#include "quenmoor/processing_window/processing_window_state.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QAction;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

namespace quenmoor {

class SurfaceView;

// "Harmonic Processing": lists the recordings waiting in Waves, starts the recorder and runs the
// processing of one recording (or of all of them), showing the run's drawing surfaces. Sound files
// dropped on it or chosen with "Add recordings…" (its context menu) are taken in as new recordings.
// Opened modally by the main window; "Close" ends the modal display.
class ProcessingWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ProcessingWindow(ProgramState& program, QWidget* parent = nullptr);
    ~ProcessingWindow() override;

    ProcessingWindowState& state() { return state_; }
    // The window's hooks: a message box, a yield that repaints and lets events run, the PNG
    // conversion, the program starter and the questions to the user (modal boxes). Tests may wrap
    // or replace them.
    ProcessingWindowHooks& hooks() { return hooks_; }

    // Copies the state onto the widgets and repaints the surfaces.
    void syncFromState();

  public slots:
    void fileChosen(int row);
    void badFileClicked();
    void processClicked();
    void batchInvoked();
    void recordClicked();
    void closeClicked();
    void refresherTick();
    // Sound files dropped on the window or chosen with "Add recordings…".
    void addFiles(const QStringList& paths);

  protected:
    // Escape (or the window manager) may close the window only when "Close" could.
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A right click on the list or the window's black area offers "Add recordings…" and "Process
    // all waiting recordings".
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void syncResult();
    void applyListing();
    void showAddMenu(const QPoint& globalPosition);

    ProcessingWindowState state_;
    ProcessingWindowHooks hooks_;

    std::array<SurfaceView*, 8> pictures_{}; // Picture1..Picture7 at 1..7
    SurfaceView* glyphView_ = nullptr;       // Picture8
    QWidget* dividerLine_ = nullptr;
    QListWidget* recordingList_ = nullptr;       // File1
    QPushButton* recordButton_ = nullptr;        // Recorder
    QPushButton* badFileButton_ = nullptr;       // BadFile
    QPushButton* batchButton_ = nullptr;         // Batch
    QPushButton* processButton_ = nullptr;       // Sequence
    QPushButton* closeButton_ = nullptr;         // Done
    std::array<QPushButton*, 3> stageButtons_{}; // WaveMap, LogFFT, SaveMaps
    QTimer* refreshTimer_ = nullptr;
    QLabel* resultLine_ = nullptr;   // Result: what the last run, batch or conversion did
    QAction* batchAction_ = nullptr; // "Process all waiting recordings", Ctrl+B
};

} // namespace quenmoor
