/*
 * Runs the live view on a QAudioSource of its own. It reads whole frames from the source, mixes
 * them to mono and feeds LiveAnalysis, which calls back once per analysed frame. Each frame's
 * spectrum, resampled to kRows rows, and its pitch go into a ring of historyFrames_ slots and are
 * painted at once into the spectrogram image's ring of columns, while scheduleRepaint limits full
 * repaints. The watchdog and the source's state signal freeze the view under a notice, and every
 * path that changes input calls release first. A new sample rate rebuilds the analysis and history
 * through restart, and a resize rebuilds the spectrogram image from the history.
 */
#include "quenmoor/recorder/ui/live_view.h"

#include "quenmoor/live/pitch_track.h"

#include "input_samples.h"

#include <QAudioSource>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenmoor {

namespace {

// At most one paint a frame of a 30 Hz display; a frame that comes sooner waits for the next. A
// new note (or its end) is shown at once, unless the last paint was less than 8 ms ago.
constexpr int kPaintIntervalMs = 33;
// Applies when the note changes or ends, so a change shown 20 ms after the last paint is drawn at
// once instead of waiting the full 33 ms.
constexpr int kNewNoteIntervalMs = 8;
// The input hands its sound over in small pieces, so a new pitch is drawn soon after it sounds (with
// Qt's PulseAudio input, the buffer's length is how often it hands sound over).
constexpr int kInputBufferMs = 10;

const QColor kBackground(16, 16, 20);
const QColor kGrid(60, 60, 70);
const QColor kText(220, 220, 225);
const QColor kSpectrumLine(120, 200, 255);
const QColor kHarmonic(150, 150, 160);
const QColor kStrongest(255, 210, 40);
const QColor kTrack(90, 255, 120);

// The recorder's own format, mono 32000 Hz 16-bit; listen asks for it first and otherwise takes
// the input's preferred format.
QAudioFormat voiceFormat() {
    QAudioFormat format;
    format.setSampleRate(32000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// 2000 gives "2k" and 500 gives "500".
QString hzLabel(double hz) {
    return hz >= 1000 ? QStringLiteral("%1k").arg(hz / 1000) : QString::number(hz);
}

} // namespace

LiveView::LiveView(QWidget* parent)
    : QWidget(parent), watchdog_(new QTimer(this)), repaintTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("LiveView"));
    setMinimumSize(320, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
    watchdog_->setInterval(250);
    // Every 250 ms: before the first read the input may stay quiet for up to 4000 ms, after it for
    // up to 1500 ms.
    connect(watchdog_, &QTimer::timeout, this, [this] {
        if (source_ && lastSound_.elapsed() > (heard_ ? kSilentInputLimitMs : kFirstSoundLimitMs))
            freeze(tr("The input \"%1\" stopped sending sound; the view is frozen. Choose an input to listen "
                      "again.")
                       .arg(inputName_));
    });
    repaintTimer_->setSingleShot(true);
    // The single-shot timer carries a repaint that scheduleRepaint held back.
    connect(repaintTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

LiveView::~LiveView() {
    release();
}

// Releasing first means a second call switches inputs cleanly, and a null device leaves the view
// without a source.
void LiveView::listen(const QAudioDevice& input) {
    release();
    notice_.clear();
    inputName_ = input.description();
    if (input.isNull()) {
        notice_ = tr("No sound input was found. Connect a microphone; the view starts when one appears.");
        update();
        return;
    }
    format_ = input.isFormatSupported(voiceFormat()) ? voiceFormat() : input.preferredFormat();
    // Refuses rates below 1000 Hz and formats without channels or frame size, since
    // takeWholeFrames and the analysis cannot use them.
    if (format_.sampleRate() < 1000 || format_.channelCount() < 1 || format_.bytesPerFrame() <= 0) {
        freeze(tr("The input \"%1\" offers no sound format the view can read.").arg(inputName_));
        return;
    }
    // Called before the source starts so the analysis and history already match the rate of the
    // first read.
    restart(format_.sampleRate());
    source_ = std::make_unique<QAudioSource>(input, format_);
    // About 10 ms of sound per buffer; at 32000 Hz mono 16-bit that is 640 bytes.
    source_->setBufferSize(format_.bytesForDuration(kInputBufferMs * 1000));
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State) {
        // source_ is checked because freeze releases the source, and later state changes may still
        // reach this handler.
        if (source_ && source_->error() != QAudio::NoError)
            freeze(tr("The input \"%1\" stopped; the view is frozen. Choose an input to listen again.")
                       .arg(inputName_));
    });
    stream_ = source_->start();
    if (!stream_ || source_->error() != QAudio::NoError) {
        freeze(
            tr("The input \"%1\" could not be opened; another program may be holding it.").arg(inputName_));
        return;
    }
    connect(stream_, &QIODevice::readyRead, this, &LiveView::takeAvailable);
    // heard_ false makes the watchdog use the longer first-sound limit until takeAvailable gets a
    // whole frame.
    lastSound_.start();
    heard_ = false;
    watchdog_->start();
    update();
}

void LiveView::freeze(const QString& notice) {
    release();
    notice_ = notice;
    update();
}

void LiveView::setReferencePitch(double hz) {
    // Kept so that a later restart builds the new analysis with the same pitch.
    referencePitch_ = hz;
    if (analysis_) analysis_->setReferencePitch(hz);
}

void LiveView::stop() {
    release();
}

void LiveView::release() {
    watchdog_->stop();
    if (source_) {
        // Disconnecting before stop keeps stop's own state change from reaching the freeze
        // handler, which would call release again.
        source_->disconnect(this);
        source_->stop();
    }
    stream_ = nullptr;
    source_.reset();
    // Leftover bytes of an incomplete frame are dropped so they cannot join the next input's
    // stream, whose format may differ.
    partial_.clear();
}

void LiveView::restart(int sampleRate) {
    analysis_ = std::make_unique<LiveAnalysis>(liveShape(sampleRate), referencePitch_);
    axis_ = liveAxis(sampleRate);
    const LiveShape& shape = analysis_->shape();
    // Enough slots for ten seconds of frames, rounded up; at 32000 Hz a hop of 320 samples would
    // give 1000.
    historyFrames_ = static_cast<int>(std::ceil(kHistorySeconds * sampleRate / shape.hop));
    history_.assign(static_cast<std::size_t>(historyFrames_) * kRows,
                    static_cast<float>(LiveAnalysis::kFloorDb));
    pitches_.assign(static_cast<std::size_t>(historyFrames_), 0);
    rowSampler_ = std::make_unique<AxisSampler>(shape, axis_, kRows);
    // The line sampler depends on the shape and axis, so it is rebuilt later in drawSpectrum.
    lineSampler_.reset();
    hasFrame_ = false;
    drawnFrame_ = -1;
    rebuildSpectrogram();
}

void LiveView::takeAvailable() {
    if (!stream_) return;
    partial_ += stream_->readAll();
    const std::vector<float> samples = takeWholeFrames(partial_, format_);
    // Bytes that do not yet make a whole frame stay in partial_ and do not count as sound for the
    // watchdog.
    if (samples.empty()) return;
    lastSound_.restart();
    heard_ = true;
    takeSamples(mixedToMono(samples, format_.channelCount()), format_.sampleRate());
}

void LiveView::takeSamples(std::span<const float> mono, int sampleRate) {
    // A block at a new rate, such as one passed directly to takeSamples, rebuilds everything for
    // that rate.
    if (!analysis_ || analysis_->shape().sampleRate != sampleRate) restart(sampleRate);
    const std::int64_t before = hasFrame_ ? frame_.index : -1;
    analysis_->take(mono, [this](const LiveFrame& frame) { addFrame(frame); });
    // Repaints only when take produced a frame; a note whose name differs from the one drawn last,
    // including a note starting or ending, asks for the shorter interval.
    if (hasFrame_ && frame_.index != before)
        scheduleRepaint((frame_.note ? frame_.note->name : std::string()) != shownNote_);
}

void LiveView::addFrame(const LiveFrame& frame) {
    frame_ = frame;
    hasFrame_ = true;
    // Frame indices wrap around the ring; with 1000 slots, frame 1003 overwrites the slot of frame
    // 3.
    const auto slot = static_cast<std::size_t>(frame.index % historyFrames_);
    rowSampler_->sample(frame.spectrumDb, std::span(history_).subspan(slot * kRows, kRows));
    pitches_[slot] = frame.pitch.hz;
    paintColumns(frame.index);
}

// The columns of the spectrogram's ring that frame k covers: x from k·w/F to (k+1)·w/F, wrapped.
void LiveView::paintColumns(std::int64_t k) {
    const int w = spectrogram_.width(), h = spectrogram_.height();
    if (w <= 0 || h <= 0 || historyFrames_ <= 0) return;
    // Integer division tiles the ring with no gaps or overlaps: with w = 500 and 1000 frames,
    // frame 3 gets column 1 and frame 2 gets none, while a wider image gives each frame several
    // columns.
    const std::int64_t x0 = k * w / historyFrames_, x1 = (k + 1) * w / historyFrames_;
    const float* rows = history_.data() + static_cast<std::size_t>(k % historyFrames_) * kRows;
    QRgb shades[kRows];
    // Opaque alpha, because the image is RGB32.
    for (int r = 0; r < kRows; ++r) shades[r] = 0xff000000u | spectrogramShade(rows[r]);
    for (std::int64_t x = x0; x < x1; ++x) {
        const int column = static_cast<int>(x % w);
        for (int y = 0; y < h; ++y)
            reinterpret_cast<QRgb*>(spectrogram_.scanLine(y))[column] = shades[(h - 1 - y) * kRows / h];
    }
    // ringEnd_ is the column just after the newest frame, where drawSpectrogram starts drawing the
    // oldest.
    ringEnd_ = static_cast<int>(x1 % w);
}

// The image matches the layout's spectrogram box, at least 1×1. The frames still in history are
// repainted oldest first, so ringEnd_ ends up just after the newest frame.
void LiveView::rebuildSpectrogram() {
    const QRect r = layout().spectrogram;
    spectrogram_ = QImage(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_RGB32);
    spectrogram_.fill(Qt::black);
    ringEnd_ = 0;
    if (!hasFrame_) return;
    for (std::int64_t k = std::max<std::int64_t>(0, frame_.index - historyFrames_ + 1); k <= frame_.index;
         ++k)
        paintColumns(k);
}

void LiveView::scheduleRepaint(bool newNote) {
    const int interval = newNote ? kNewNoteIntervalMs : kPaintIntervalMs;
    // A frame that comes too soon sets the timer for the rest of the interval; for example, 20 ms
    // after a paint an ordinary frame waits 13 ms. A pending timer is moved only to fire earlier.
    if (!lastPaint_.isValid() || lastPaint_.elapsed() >= interval) {
        repaintTimer_->stop();
        update();
    } else if (!repaintTimer_->isActive() ||
               repaintTimer_->remainingTime() > interval - lastPaint_.elapsed()) {
        repaintTimer_->start(interval - static_cast<int>(lastPaint_.elapsed()));
    }
}

void LiveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both samplers' sizes depend on the widget's size, so both are rebuilt for the new size.
    lineSampler_.reset();
    rebuildSpectrogram();
}

LiveView::Layout LiveView::layout() const {
    const int w = width(), h = height();
    // The top band is a sixth of the height, clamped to 48–150 px, and is split 5/8 readout to 3/8
    // tuner. The spectrum takes 9/20 of the remaining height, less its label strip, and the
    // spectrogram takes the rest.
    const int top = std::clamp(h / 6, 48, 150);
    const int margin = std::clamp(w / 40, 30, 48);
    const int labels = std::clamp(h / 40, 12, 22);
    Layout l;
    l.readout = QRect(0, 0, w * 5 / 8, top);
    l.needle = QRect(w * 5 / 8, 0, w - w * 5 / 8, top);
    const int rest = h - top;
    l.spectrum = QRect(margin, top + 4, w - margin - 8, rest * 9 / 20 - labels - 4);
    l.spectrogram = QRect(margin, l.spectrum.bottom() + labels + 6, w - margin - 8,
                          h - (l.spectrum.bottom() + labels + 6) - 6);
    return l;
}

void LiveView::paintEvent(QPaintEvent*) {
    // Restarted on every paint, including paints Qt asks for, so the limit counts from the last
    // paint actually made.
    lastPaint_.start();
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const Layout l = layout();
    drawReadout(p, l);
    drawSpectrum(p, l.spectrum);
    drawSpectrogram(p, l.spectrogram);
    if (!notice_.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(std::clamp(height() / 30, 12, 26));
        font.setBold(true);
        p.setFont(font);
        const QRect box = rect().adjusted(width() / 8, height() * 2 / 5, -width() / 8, -height() * 2 / 5);
        p.fillRect(box, QColor(120, 20, 20, 220));
        p.setPen(Qt::white);
        p.drawText(box.adjusted(12, 6, -12, -6), Qt::AlignCenter | Qt::TextWordWrap, notice_);
    }
    // shownNote_ and drawnFrame_ change only here, so scheduleRepaint compares each frame with
    // what is actually on screen.
    if (hasFrame_ && frame_.index != drawnFrame_) {
        drawnFrame_ = frame_.index;
        shownNote_ = frame_.note ? frame_.note->name : std::string();
        emit frameDrawn(drawnFrame_);
    }
}

void LiveView::drawReadout(QPainter& p, const Layout& l) {
    const PitchReadout readout =
        hasFrame_ ? pitchReadout(frame_) : PitchReadout{"\u2013", "", tr("no pitch").toStdString()};
    const int h = l.readout.height();
    QFont big = p.font();
    big.setPixelSize(h * 3 / 5);
    big.setBold(true);
    p.setFont(big);
    // The note is drawn highlighted only when there is a frame with a named note.
    p.setPen(frame_.note && hasFrame_ ? kStrongest : kText);
    const QRect noteBox(l.readout.left() + 12, l.readout.top(), l.readout.width() * 2 / 5, h);
    p.drawText(noteBox, Qt::AlignVCenter | Qt::AlignLeft, text(readout.note));
    QFont small = p.font();
    small.setPixelSize(std::max(10, h / 4));
    small.setBold(false);
    p.setFont(small);
    p.setPen(kText);
    const QRect figures(noteBox.right(), l.readout.top() + h / 8, l.readout.width() - noteBox.width() - 12,
                        h * 3 / 4);
    QString lines = text(readout.cents.empty() ? readout.hz : readout.cents + "   " + readout.hz);
    if (hasFrame_) {
        lines += QStringLiteral("\n") + text(levelText(frame_.levelDb));
        if (frame_.clipped) lines += tr("   clipping");
    }
    p.drawText(figures, Qt::AlignVCenter | Qt::AlignLeft, lines);

    // The tuner: an arc from 50 cents flat to 50 sharp, the needle at the frame's cents.
    const QRect n = l.needle.adjusted(8, 6, -12, -4);
    const int radius = std::min(n.width() / 2, n.height() - 10);
    const QPoint centre(n.center().x(), n.bottom());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kGrid, 2));
    // Qt angles are in sixteenths of a degree: the arc spans 30° to 150°, 60° either side of
    // straight up.
    p.drawArc(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 30 * 16, 120 * 16);
    for (int cents : {-50, -25, 0, 25, 50}) {
        // A turn of ±1 lands on the arc's ends, since π/3 is 60°.
        const double a = std::numbers::pi / 2 - needleTurn(cents) * std::numbers::pi / 3;
        const QPointF outer(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
        const QPointF inner(centre.x() + radius * 0.88 * std::cos(a),
                            centre.y() - radius * 0.88 * std::sin(a));
        p.setPen(QPen(cents == 0 ? kTrack : kGrid, cents == 0 ? 3 : 2));
        p.drawLine(inner, outer);
    }
    if (hasFrame_ && frame_.note) {
        const double turn = needleTurn(frame_.note->cents);
        const double a = std::numbers::pi / 2 - turn * std::numbers::pi / 3;
        // The needle shows in the track colour within 5 cents of the note, otherwise in the
        // highlight colour.
        p.setPen(QPen(std::abs(frame_.note->cents) <= 5 ? kTrack : kStrongest, 3));
        p.drawLine(centre, QPointF(centre.x() + radius * 0.95 * std::cos(a),
                                   centre.y() - radius * 0.95 * std::sin(a)));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void LiveView::drawSpectrum(QPainter& p, const QRect& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    // Levels outside the view's range are clamped, so loud peaks stay at the top edge and quiet
    // ones at the bottom.
    const auto yOf = [&](double db) {
        return r.top() + (kViewTopDb - std::clamp(db, kViewBottomDb, kViewTopDb)) /
                             (kViewTopDb - kViewBottomDb) * r.height();
    };
    const auto xOf = [&](double hz) { return r.left() + axis_.fraction(hz) * r.width(); };
    QFont font = p.font();
    font.setPixelSize(std::clamp(height() / 48, 10, 18));
    font.setBold(false);
    p.setFont(font);
    p.setPen(kGrid);
    p.drawRect(r);
    // Grid lines every 20 dB below the top, stopping before the bottom edge.
    for (double db = kViewTopDb - 20; db > kViewBottomDb; db -= 20) {
        p.setPen(kGrid);
        p.drawLine(QPointF(r.left(), yOf(db)), QPointF(r.right(), yOf(db)));
        p.setPen(kText);
        p.drawText(QRectF(0, yOf(db) - 10, r.left() - 4, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(db));
    }
    for (double hz : axisLabelHz(axis_)) {
        p.setPen(kGrid);
        p.drawLine(QPointF(xOf(hz), r.top()), QPointF(xOf(hz), r.bottom()));
        p.setPen(kText);
        p.drawText(QRectF(xOf(hz) - 30, r.bottom() + 2, 60, font.pixelSize() + 4),
                   Qt::AlignHCenter | Qt::AlignTop, hzLabel(hz));
    }
    if (!hasFrame_) return;

    const LiveShape& shape = analysis_->shape();
    // Rebuilt only when the spectrum's width changes, so one sampler serves every paint at the
    // same size.
    if (!lineSampler_ || lineSampler_->count() != r.width()) {
        lineSampler_ = std::make_unique<AxisSampler>(shape, axis_, r.width());
        line_.resize(static_cast<std::size_t>(r.width()));
    }
    lineSampler_->sample(frame_.spectrumDb, line_);
    QPolygonF polyline(r.width());
    // Points sit at pixel centres, one for each column of the box.
    for (int x = 0; x < r.width(); ++x) polyline[x] = QPointF(r.left() + x + 0.5, yOf(line_[x]));
    p.setPen(QPen(kSpectrumLine, 1.5));
    p.drawPolyline(polyline);

    const HarmonicSeries series = harmonicSeries(frame_, shape, axis_);
    for (const HarmonicMark& mark : series.marks) {
        const bool strongest = mark.number == series.strongest;
        const double x = xOf(mark.hz);
        p.setPen(QPen(strongest ? kStrongest : kHarmonic, strongest ? 2 : 1,
                      strongest ? Qt::SolidLine : Qt::DashLine));
        p.drawLine(QPointF(x, r.top() + font.pixelSize() + 4), QPointF(x, yOf(mark.db)));
        p.setPen(strongest ? kStrongest : kText);
        p.drawText(QRectF(x - 15, r.top() + 2, 30, font.pixelSize() + 2), Qt::AlignCenter,
                   QString::number(mark.number));
    }
}

void LiveView::drawSpectrogram(QPainter& p, const QRect& r) {
    if (r.width() <= 0 || r.height() <= 0 || spectrogram_.isNull()) return;
    const int w = spectrogram_.width();
    // The ring's oldest columns first, so that the newest stand at the right edge.
    p.drawImage(QPoint(r.left(), r.top()), spectrogram_,
                QRect(ringEnd_, 0, w - ringEnd_, spectrogram_.height()));
    p.drawImage(QPoint(r.left() + w - ringEnd_, r.top()), spectrogram_,
                QRect(0, 0, ringEnd_, spectrogram_.height()));
    p.setPen(kGrid);
    p.drawRect(r);
    if (!hasFrame_) return;

    // The pitch track: a line through each frame's pitch, broken where there is none.
    const std::int64_t last = frame_.index;
    // The right edge of the newest frame's columns before wrapping. Positions are measured back
    // from it so the newest pitch lands at the right edge, as in the image above.
    const std::int64_t lastEnd = (last + 1) * w / historyFrames_;
    // Dark under bright, so that the track stands out on the loudest harmonic too.
    QPolygonF stretch;
    const auto flush = [&] {
        for (const QPen& pen : {QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap),
                                QPen(kTrack, 3, Qt::SolidLine, Qt::RoundCap)}) {
            p.setPen(pen);
            if (stretch.size() > 1) p.drawPolyline(stretch);
            if (stretch.size() == 1) p.drawPoint(stretch.front());
        }
        stretch.clear();
    };
    for (std::int64_t k = std::max<std::int64_t>(0, last - historyFrames_ + 1); k <= last; ++k) {
        const double hz = pitches_[static_cast<std::size_t>(k % historyFrames_)];
        // Written as a negated range test so that NaN, zero and any pitch off the axis all break
        // the line.
        if (!(hz >= axis_.lowHz && hz <= axis_.highHz)) {
            flush();
            continue;
        }
        const double middle =
            0.5 * static_cast<double>(k * w / historyFrames_ + (k + 1) * w / historyFrames_);
        stretch << QPointF(r.left() + w - (lastEnd - middle), r.bottom() - axis_.fraction(hz) * r.height());
    }
    flush();
}

} // namespace quenmoor
