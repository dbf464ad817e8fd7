#pragma once

#include "quenmoor/viewer/viewer_state.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QFileSystemWatcher;
class QPoint;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace quenmoor {

class ChannelPanel;
class DataPagePanel;
class LogicalLayout;
class GalleryPanel;
class LastVoicingKeeper;
class OutputWatch;
class SoundPlayer;

// Makes the processing window for "Process New Voicing"; the main window shows it modally.
using ProcessingWindowFactory =
    std::function<std::unique_ptr<QDialog>(ProgramState& program, QWidget* parent)>;

// "Harmonic Experience", the main window: the voicing catalogue and the bottom bar under the black
// curtain that covers the window until a voicing is shown. Laid out for 800 × 600.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(ProgramState& program, QWidget* parent = nullptr);
    ~MainWindow() override;

    ViewerState& state() { return state_; }
    // The window's hooks (splash, players, processing window, exit); tests may wrap or replace them.
    ViewerHooks& hooks() { return hooks_; }
    GalleryPanel& gallery() { return *gallery_; }
    // Scales the 800 × 600 layout to the window's size.
    LogicalLayout& logicalLayout() { return *layout_; }
    // The panel of rendering channel 1, 2 or 3, and its sound player.
    ChannelPanel& channelPanel(int channel) { return *channelPanels_[static_cast<std::size_t>(channel - 1)]; }
    SoundPlayer& player(int channel) { return *players_[static_cast<std::size_t>(channel - 1)]; }
    DataPagePanel& dataPage() { return *dataPagePanel_; }
    // Asks for a voicing's new name, offering the current one; empty when the user cancels. Tests
    // answer in place of the dialog.
    std::function<QString(const QString& current)> askVoicingName;
    // Shows the "About Quenmoor" text; tests answer in place of the box.
    std::function<void(const QString& text)> showAbout;
    // The version line as --version prints it, for "About Quenmoor".
    void setVersionLine(const QString& line) { versionLine_ = line; }
    // The text "About Quenmoor" shows.
    QString aboutText() const;
    // The catalogue's context menu: "Rename voicing…", "Delete voicing…", "User guide" and "About
    // Quenmoor"; built for the chosen voicing, so tests can trigger its actions.
    QMenu* catalogueMenu();
    // The summary chart view's context menu: "High contrast".
    QMenu* summaryChartMenu();
    // High contrast on screen for the octave chart and the summary chart, kept in quenmoor.ini;
    // Ctrl+Shift+H and the charts' menus turn it on and off.
    void setHighContrast(bool on);
    // Without a factory "Process New Voicing" opens nothing and only re-reads the catalogue.
    void setProcessingWindowFactory(ProcessingWindowFactory factory);

    // Start-up: runs once, after the window is shown.
    void startUp();
    // Returns once the voicing shown last is written to the settings file, which is done on a thread
    // of its own; exit waits for it too.
    void waitForSettings();

    // Each copies one part of the state onto its panel's widgets; syncAll copies every part.
    void syncCatalogue();
    void syncGallery();
    void syncDevices();
    void syncChannels();
    void syncTimers();
    void syncDataPage();
    void syncAll();

  public slots:
    void processingClicked();
    void doneClicked();
    void listingsChosen(int index);
    void devicesChosen(int channel, int index);
    void channelNavigationClicked(int channel);
    void chromaTick();
    void showDataClicked();
    // Audio outputs came or went: the device lists follow, and so do the channels' players.
    void outputsChanged();
    // The catalogue's menu.
    void renameVoicingClicked();
    void deleteVoicingClicked();
    void aboutClicked();
    // The Matrices folder changed on disk.
    void catalogueFolderChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ChannelPlayback channelPlayback();
    void showCatalogueMenu(const QPoint& position);
    void watchCatalogueFolder();
    void connectGallery();
    void visualKeyPressed(const QKeyEvent& event);
    // Escape leaves presentation, the data page or the summary chart picture for the matrix view;
    // false when there is none of them to leave.
    bool escapePressed();
    void focusMatrix();

    ViewerState state_;
    ViewerHooks hooks_;
    ProcessingWindowFactory processingWindowFactory_;
    std::array<std::unique_ptr<SoundPlayer>, 3> players_; // channels 1 to 3

    QWidget* bottomBar_ = nullptr;         // Shape1
    QComboBox* catalogueList_ = nullptr;   // Listings
    QPushButton* processButton_ = nullptr; // Processing
    QPushButton* exitButton_ = nullptr;    // Done
    QLabel* versionLabel_ = nullptr;       // Version
    GalleryPanel* gallery_ = nullptr;
    QWidget* curtain_ = nullptr;                   // Blanker
    std::array<ChannelPanel*, 3> channelPanels_{}; // the primary's controls, Channel2, Channel3
    QTimer* chromaTimer_ = nullptr;                // Chroma
    OutputWatch* outputWatch_ = nullptr;           // from start-up on
    bool previewingKeys_ = false;                  // presentation: keys go to VisualKey first
    bool listKeepsKeyboard_ = false;               // a load took the keyboard from Listings
    DataPagePanel* dataPagePanel_ = nullptr;       // DataMaps
    QPushButton* showDataButton_ = nullptr;        // ShowData
    LogicalLayout* layout_ = nullptr;
    QLabel* emptyHint_ = nullptr;                  // EmptyHint, over the empty window
    QFileSystemWatcher* catalogueWatch_ = nullptr; // the root and Matrices folders
    QTimer* catalogueSettle_ = nullptr;            // one relisting for a burst of changes
    std::string rememberedVoicing_;                // the voicing kept as shown last
    QString versionLine_;
    std::unique_ptr<LastVoicingKeeper> lastVoicing_;
};

} // namespace quenmoor
