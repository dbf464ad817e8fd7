#pragma once

#include "quenmoor/viewer/device_choice.h"

#include "quenmoor/rendering/rendering_channels.h"

#include <QWidget>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace quenmoor {

// What a channel panel reaches beyond its own channel: the player, the loaded voicing and the
// window's device list and navigation.
struct ChannelPanelHooks {
    SoundOutput* player = nullptr;
    std::function<ChannelPlayback()> playback;
    std::function<std::span<const Complex>()> spectrum;
    MessageFn message;
    // The device list's choice handler (channels 2 and 3), index -1 for none.
    std::function<void(int index)> deviceChosen;
    // Jump2, Jump3 or Return1.
    std::function<void()> navigate;
};

// The controls of one rendering channel. The primary channel's stand in the window's right-hand
// column below the gallery's depth controls; the secondary and tertiary channels are black panels
// "Channel2" and "Channel3" with their output-device list and title, covering the primary's area.
// Each user action calls the channel's procedure and syncs the panel from the channel.
class ChannelPanel : public QWidget {
    Q_OBJECT
  public:
    // The offset of the panels from the window's top-left corner.
    static constexpr int kLeft = 568;
    static constexpr int kTop = 312;

    ChannelPanel(RenderingChannel& channel, ChannelPanelHooks hooks, QWidget* parent);

    // Copies the channel's state, and for channels 2 and 3 the device list, onto the controls.
    // Signals are blocked meanwhile: only user actions run handlers.
    void sync();
    // Without a choice the list shows where the channel plays instead (fallenBack: the player's own
    // report that the chosen output went away), whole when it fits, else in short; its tool tip
    // holds it whole.
    void syncDevices(const DeviceList& list, bool fallenBack);
    // Jump2, Jump3 or Return1, enabled once start-up has run.
    void syncNavigation(bool enabled);

    RenderingChannel& channel() { return channel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QScrollBar* densityBar(DensityPart part) const {
        return part == DensityPart::Real ? density_ : iDensity_;
    }
    void densityMoved(DensityPart part, int value);
    void computeClicked();
    void playClicked();
    void divisorChosen(int index);
    void reinforcementClicked(bool set);

    RenderingChannel& channel_;
    ChannelPanelHooks hooks_;
    int top_ = 0; // how far above this widget the panel's origin lies

    QComboBox* devices_ = nullptr;
    QLabel* title_ = nullptr;
    QScrollBar* iDensity_ = nullptr;
    QLabel* iPartials_ = nullptr;
    QLabel* iDividend_ = nullptr;
    QScrollBar* density_ = nullptr;
    QLabel* partials_ = nullptr;
    QLabel* dividend_ = nullptr;
    QButtonGroup* divisorGroup_ = nullptr;
    std::array<QRadioButton*, kDivisorOptionCount> divisors_{};
    QCheckBox* noise_ = nullptr;
    QPushButton* compute_ = nullptr;
    QPushButton* generate_ = nullptr;
    QPushButton* navigation_ = nullptr;
};

} // namespace quenmoor
