#pragma once

#include "quenmoor/viewer/viewer_state.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace quenmoor {

class Form2;
class GalleryPanel;
class SoundPlayer;

// "Harmonic Experience", the main window: the voicing catalogue and the bottom bar under the black
// curtain that covers the window until a voicing is shown. Laid out for 800 × 600.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    explicit Form1(ProgramState& program, QWidget* parent = nullptr);
    ~Form1() override;

    ViewerState& state() { return state_; }
    // The window's hooks (splash, players, processing window, exit); tests may wrap or replace them.
    ViewerHooks& hooks() { return hooks_; }
    GalleryPanel& gallery() { return *gallery_; }
    // Called with each processing window just before it is shown modally.
    std::function<void(Form2&)> processingWindowOpened;

    // Start-up: runs once, after the window is shown.
    void startUp();
    void syncFromState();

  public slots:
    void processingClicked();
    void doneClicked();
    void listingsChosen(int index);
    void devicesChosen(int channel, int index);
    void chromaTick();

  private:
    ViewerState state_;
    ViewerHooks hooks_;
    std::array<std::unique_ptr<SoundPlayer>, 3> players_; // DSSound1..DSSound3

    QWidget* shape1_ = nullptr;
    QComboBox* listings_ = nullptr;
    QPushButton* processing_ = nullptr;
    QPushButton* done_ = nullptr;
    QLabel* version_ = nullptr;
    GalleryPanel* gallery_ = nullptr;
    QWidget* blanker_ = nullptr;
    std::array<QWidget*, 2> channelPanels_{}; // Channel2, Channel3
    std::array<QComboBox*, 2> deviceLists_{}; // Devices2, Devices3
    QTimer* chroma_ = nullptr;
};

} // namespace quenmoor
