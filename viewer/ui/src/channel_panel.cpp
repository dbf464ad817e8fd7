/*
 * Builds one rendering channel's controls on a black panel and keeps them in step with the
 * RenderingChannel it was given: two density bars with their count and dividend labels, five
 * stretch options, the reinforcement check box and three buttons. Every user action takes the same
 * path: a handler passes it to a free function that changes the channel (SetDensity,
 * ComputeClicked, PlayClicked, DivisorClicked, SetReinforcement), then sync() copies the channel's
 * whole state back onto the widgets with their signals blocked, so the copy never calls the
 * handlers again. What lies outside the panel (spectrum, playback settings, player, device choice,
 * navigation) comes through ChannelPanelHooks, and the handlers check each hook they call before
 * using it.
 */
#include "quenmoor/viewer/ui/channel_panel.h"

#include "quenmoor/platform/qt/scaled_style.h"
#include "quenmoor/platform/qt/window_helpers.h"
#include "quenmoor/rendering/rendering_computation.h"
#include "quenmoor/viewer/ui/control_help.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace quenmoor {

namespace {

// The channels' text colours: light grey, light cyan and pink.
QColor textColour(int number) {
    // Channel 1, and any number other than 2 or 3, takes the default grey.
    switch (number) {
    case 2:
        return QColor(0xA0, 0xFF, 0xFF);
    case 3:
        return QColor(0xFF, 0xA0, 0xFF);
    default:
        return QColor(0xC0, 0xC0, 0xC0);
    }
}

// The primary channel's controls keep their plain names; the others carry their channel number.
QString controlName(const char* name, int number) {
    // For example, ("Density", 1) gives "Density" and ("Density", 2) gives "Density2"; controlHelp
    // later strips that trailing digit to find the shared help text.
    return number == 1 ? QString::fromLatin1(name) : QString::fromLatin1(name) + QString::number(number);
}

// Both roles are set, so the colour holds whichever of them the widget paints its text with.
void colourText(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const QString& name, QRect place, Qt::Alignment alignment,
                  const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(windowFont(9.75));
    // The caller's horizontal alignment is kept, and vertical centring is always added to it.
    label->setAlignment(alignment | Qt::AlignVCenter);
    colourText(label, colour);
    return label;
}

// StrongFocus lets the bar take the keyboard, which the Shift copy in eventFilter relies on, since
// that only watches key presses sent to the two bars.
QScrollBar* makeDensity(QWidget* parent, const QString& name, QRect place) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setGeometry(place);
    bar->setRange(0, kMaxPartialDensity);
    bar->setSingleStep(kDensitySmallStep);
    bar->setPageStep(kDensityLargeStep);
    // Qt's scroll bars invert their keys by default; the right arrow must raise the density.
    bar->setInvertedControls(false);
    bar->setFocusPolicy(Qt::StrongFocus);
    // Square arrows at every window scale.
    ScaledStyle::apply(bar, place.height());
    return bar;
}

// The option and check box captions must fit the panel's 209 pixels.
QFont smallFont() {
    QFont font = windowFont(7.5);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setFont(windowFont(9.75));
    return button;
}

// Each panel's navigation button, by channel.
struct Navigation {
    const char* name;
    const char* caption;
};
// Indexed by channel number minus one: channel 1 jumps to 2, channel 2 jumps to 3, and channel 3
// returns to 1.
constexpr Navigation kNavigation[3] = {{"Jump2", "Jump to Secondary Channel"},
                                       {"Jump3", "Jump to Tertiary Channel"},
                                       {"Return1", "Return to Primary Channel"}};

} // namespace

ChannelPanel::ChannelPanel(RenderingChannel& channel, ChannelPanelHooks hooks, QWidget* parent)
    : QWidget(parent), channel_(channel), hooks_(std::move(hooks)) {
    const int number = channel.number;
    const QColor colour = textColour(number);
    // The primary channel has no device list or title; its controls start at the density bars, so
    // that the gallery's depth controls above them stay uncovered.
    top_ = number == 1 ? 48 : 0;
    setObjectName(number == 1 ? QStringLiteral("Channel1") : controlName("Channel", number));
    setGeometry(kLeft, kTop + top_, 209, 201 - top_);
    paintBlack(this);
    const auto at = [this](int x, int y, int w, int h) { return QRect(x, y - top_, w, h); };

    if (number != 1) {
        devices_ = new QComboBox(this);
        devices_->setObjectName(controlName("Devices", number));
        devices_->setGeometry(at(0, 0, 209, 21));
        // currentIndexChanged also fires on changes made in code; syncDevices blocks the list's
        // signals, so only the user's choice reaches deviceChosen.
        connect(devices_, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (hooks_.deviceChosen) hooks_.deviceChosen(index);
        });
        title_ = new QLabel(number == 2 ? QStringLiteral("Secondary Audio Channel")
                                        : QStringLiteral("Tertiary Audio Channel"),
                            this);
        title_->setGeometry(at(0, 24, 209, 25));
        title_->setAlignment(Qt::AlignCenter);
        title_->setFont(windowFont(12));
        colourText(title_, colour);
    }

    iDensity_ = makeDensity(this, controlName("iDensity", number), at(0, 48, 209, 15));
    iPartials_ = makeLabel(this, controlName("iPartials", number), at(0, 62, 114, 17), Qt::AlignLeft, colour);
    iDividend_ =
        makeLabel(this, controlName("iDividend", number), at(104, 62, 105, 17), Qt::AlignRight, colour);
    density_ = makeDensity(this, controlName("Density", number), at(0, 80, 209, 15));
    partials_ = makeLabel(this, controlName("Partials", number), at(0, 94, 114, 17), Qt::AlignLeft, colour);
    dividend_ =
        makeLabel(this, controlName("Dividend", number), at(104, 94, 105, 17), Qt::AlignRight, colour);
    // The labels overlap; the dividend stands over the count's empty end.
    iDividend_->raise();
    dividend_->raise();

    divisorGroup_ = new QButtonGroup(this);
    // The three tables and the button id all share the index j; that id is what divisorChosen
    // receives and what sync compares with channel_.divisor. Option 1 ("÷1.5") is 49 wide, the
    // others 41.
    const char* captions[kDivisorOptionCount] = {"÷1", "÷1.5", "÷2", "÷3", "÷4"};
    const char* lengths[kDivisorOptionCount] = {"1.024", "1.536", "2.048", "3.072", "4.096"};
    const int xs[kDivisorOptionCount] = {0, 41, 91, 134, 177};
    for (int j = 0; j < kDivisorOptionCount; ++j) {
        auto* option = new QRadioButton(QString::fromUtf8(captions[j]), this);
        option->setToolTip(
            QStringLiteral("Play the rendering stretched to %1 seconds").arg(QLatin1String(lengths[j])));
        option->setObjectName(controlName("Divisor", number) + QStringLiteral("(%1)").arg(j));
        option->setGeometry(at(xs[j], 112, j == 1 ? 49 : 41, 17));
        option->setFont(smallFont());
        colourText(option, colour);
        divisorGroup_->addButton(option, j);
        divisors_[static_cast<std::size_t>(j)] = option;
    }
    // idToggled fires for the option being unchecked as well as for the one being checked; only
    // the checked one is passed on.
    connect(divisorGroup_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked) divisorChosen(index);
    });

    noise_ = new QCheckBox(number == 3 ? QStringLiteral("Full-Spectrum Harmonic Reinforcement")
                                       : QStringLiteral(" Full-Spectrum Harmonic Reinforcement"),
                           this);
    // Unlike the other controls, the check box carries its number on every channel, channel 1
    // included.
    noise_->setObjectName(QStringLiteral("Noise%1").arg(number));
    noise_->setGeometry(at(0, 129, 207, 17));
    noise_->setLayoutDirection(Qt::RightToLeft); // the box on the right
    noise_->setToolTip(QStringLiteral("Play the voicing's reinforcement noise, shaped by its whole spectrum, "
                                      "instead of its strongest partials"));
    noise_->setFont(smallFont());
    colourText(noise_, colour);
    // clicked fires only on user action, not on the setChecked call in sync.
    connect(noise_, &QCheckBox::clicked, this, &ChannelPanel::reinforcementClicked);

    compute_ = makeButton(this, controlName("Compute", number), kComputeCaption, at(0, 147, 209, 18));
    generate_ = makeButton(this, controlName("Generate", number), kGenerateCaption, at(0, 165, 209, 18));
    // The channel number must be 1, 2 or 3 here, or the table index falls outside kNavigation.
    const Navigation& navigation = kNavigation[number - 1];
    navigation_ = makeButton(this, navigation.name, navigation.caption, at(0, 183, 209, 18));
    connect(compute_, &QPushButton::clicked, this, &ChannelPanel::computeClicked);
    connect(generate_, &QPushButton::clicked, this, &ChannelPanel::playClicked);
    connect(navigation_, &QPushButton::clicked, this, [this] {
        if (hooks_.navigate) hooks_.navigate();
    });

    // Both bars get this panel as event filter and the same value handler; the captured part tells
    // the handler which bar moved.
    for (const DensityPart part : {DensityPart::Real, DensityPart::Imaginary}) {
        QScrollBar* bar = densityBar(part);
        bar->installEventFilter(this);
        connect(bar, &QScrollBar::valueChanged, this, [this, part](int value) { densityMoved(part, value); });
    }
    // Without this first sync, the widgets would show their defaults rather than the channel's
    // state until the first action.
    sync();
}

// The blockers hold until return, so that setting values here never calls densityMoved,
// divisorChosen or reinforcementClicked back.
void ChannelPanel::sync() {
    const QSignalBlocker blockers[] = {QSignalBlocker(density_), QSignalBlocker(iDensity_),
                                       QSignalBlocker(divisorGroup_), QSignalBlocker(noise_)};
    for (const DensityPart part : {DensityPart::Real, DensityPart::Imaginary}) {
        const DensityControls& d = channel_.density(part);
        densityBar(part)->setValue(d.value);
        densityBar(part)->setEnabled(d.enabled);
    }
    partials_->setText(QString::fromStdString(channel_.real.partials));
    dividend_->setText(QString::fromStdString(channel_.real.dividend));
    iPartials_->setText(QString::fromStdString(channel_.imaginary.partials));
    iDividend_->setText(QString::fromStdString(channel_.imaginary.dividend));
    for (int j = 0; j < kDivisorOptionCount; ++j) {
        QRadioButton* option = divisors_[static_cast<std::size_t>(j)];
        const QSignalBlocker blocker(option);
        // Only the option whose index equals channel_.divisor is set checked; each option is also
        // blocked itself while it changes.
        option->setChecked(j == channel_.divisor);
        option->setEnabled(channel_.divisorsEnabled);
    }
    noise_->setChecked(channel_.reinforcement);
    noise_->setEnabled(channel_.reinforcementEnabled);
    compute_->setText(QString::fromStdString(channel_.computeCaption));
    compute_->setEnabled(channel_.computeEnabled);
    generate_->setText(QString::fromStdString(channel_.playCaption));
    generate_->setEnabled(channel_.playEnabled);
    // What went wrong with the last play, else what the button does.
    generate_->setToolTip(channel_.playProblem.empty() ? controlHelp(generate_->objectName())
                                                       : QString::fromStdString(channel_.playProblem));
}

// Only the secondary and tertiary channels have a device list; on channel 1 this does nothing.
void ChannelPanel::syncDevices(const DeviceList& list, bool fallenBack) {
    if (!devices_) return;
    const QSignalBlocker blocker(devices_);
    showEntries(devices_, list.entries);
    devices_->setCurrentIndex(list.chosen);
    // The notice appears as the list's placeholder text, which a combo box shows only while no
    // entry is current, and in full as its tool tip.
    const QString notice = QString::fromStdString(deviceNotice(list, fallenBack));
    const int room = textRoom(devices_);
    const QFontMetrics metrics = devices_->fontMetrics();
    QString shown = notice;
    if (metrics.horizontalAdvance(notice) > room) {
        // In short, a description too long for the rest shortened in its middle, so that what is
        // heard and both ends of the name show.
        const auto shortened = [&](const QString& name) {
            return QString::fromStdString(shortDeviceNotice(name.toStdString(), fallenBack));
        };
        const QString missing = QString::fromStdString(list.missing);
        // frame is the width the short notice adds around a name, found by wrapping a
        // one-character name and subtracting that character's width. Example: if "x" measures 6
        // and its short notice 90, frame is 84, and the missing device's name is elided to room −
        // 84, never below 0.
        const int frame = metrics.horizontalAdvance(shortened(QStringLiteral("x"))) -
                          metrics.horizontalAdvance(QStringLiteral("x"));
        shown = missing.isEmpty()
                    ? shortened({})
                    : shortened(metrics.elidedText(missing, Qt::ElideMiddle, std::max(0, room - frame)));
    }
    // The final right elision keeps the text within the room even when the short notice alone is
    // wider than it.
    devices_->setPlaceholderText(metrics.elidedText(shown, Qt::ElideRight, room));
    devices_->setToolTip(notice);
}

void ChannelPanel::syncNavigation(bool enabled) {
    navigation_->setEnabled(enabled);
}

// The filter runs before the bar sees the key and returns the base class's answer, so the key
// still reaches the bar and moves it after the copy. The keypad flag is masked off, so Shift with
// a keypad arrow counts too; any key held with Shift alone copies, not only the arrows.
bool ChannelPanel::eventFilter(QObject* watched, QEvent* event) {
    // Shift alone held: the other density takes this one's value before the key moves this bar.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if (held == Qt::ShiftModifier && (watched == density_ || watched == iDensity_)) {
            CopyDensityToOther(channel_, watched == density_ ? DensityPart::Real : DensityPart::Imaginary);
            sync();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The resync matters because the labels and the other controls' enabled states come from the
// channel as SetDensity leaves it.
void ChannelPanel::densityMoved(DensityPart part, int value) {
    SetDensity(channel_, part, value);
    sync();
}

// A missing hook gives an empty playback or spectrum; only the playback's root is used here.
void ChannelPanel::computeClicked() {
    const ChannelPlayback playback = hooks_.playback ? hooks_.playback() : ChannelPlayback{};
    const std::span<const Complex> spectrum =
        hooks_.spectrum ? hooks_.spectrum() : std::span<const Complex>{};
    ComputeClicked(channel_, spectrum, playback.root, hooks_.message);
    sync();
}

// Without a player, a click does nothing.
void ChannelPanel::playClicked() {
    if (!hooks_.player) return;
    ChannelPlayback playback = hooks_.playback ? hooks_.playback() : ChannelPlayback{};
    // The waits for the player to stop let other handlers run; they may change this panel.
    const YieldFn yield = playback.yield;
    // The wrapped yield resyncs the panel each time the play waits, then calls the caller's yield,
    // if any.
    playback.yield = [this, yield] {
        sync();
        if (yield) yield();
    };
    PlayClicked(channel_, *hooks_.player, playback);
    sync();
}

void ChannelPanel::divisorChosen(int index) {
    // Like play, choosing a stretch needs a player; without one the channel is left as it was.
    if (!hooks_.player) return;
    DivisorClicked(channel_, index, *hooks_.player, hooks_.playback ? hooks_.playback() : ChannelPlayback{});
    sync();
}

void ChannelPanel::reinforcementClicked(bool set) {
    SetReinforcement(channel_, set);
    sync();
}

} // namespace quenmoor
