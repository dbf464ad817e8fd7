#pragma once

#include "quenmoor/live/live_analysis.h"
#include "quenmoor/live/live_display.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QAudioSource;
class QIODevice;
class QTimer;

namespace quenmoor {

// The recorder's live view of the voice at its input, whether recording or not: the spectrum on a
// logarithmic frequency axis with the harmonics of the pitch numbered 1 to 16 and the strongest
// highlighted, the note with its cents and Hz beside a tuner's needle, and a spectrogram of the last
// ten seconds with the pitch track over it. It listens with a sound input of its own, at the input's
// own rate, so what the recorder saves is untouched. The numbers come from the live analysis; this
// widget only draws them. An input that stops or goes away freezes the view under a notice.
class LiveView : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kHistorySeconds = 10;
    // An input that sends nothing for this long has stopped; the first sound may take longer, while
    // the sound server sets the stream up.
    static constexpr int kSilentInputLimitMs = 1500;
    static constexpr int kFirstSoundLimitMs = 4000;

    explicit LiveView(QWidget* parent = nullptr);
    ~LiveView() override;

    // Listens to this input from now on; a null device shows that there is none.
    void listen(const QAudioDevice& input);
    // Stops listening and freezes the view under this notice (the input went away, say).
    void freeze(const QString& notice);
    // Names notes at this pitch of A4 from now on.
    void setReferencePitch(double hz);
    // Stops listening, without a notice (the window closes).
    void stop();

    // Takes samples as if they came from an input of this rate (mono, full scale at ±1); what the
    // input's own reads call, and the benchmarks.
    void takeSamples(std::span<const float> mono, int sampleRate);

    QString notice() const { return notice_; }
    bool listening() const { return source_ != nullptr; }
    // The newest frame analysed, if any.
    const LiveFrame* lastFrame() const { return hasFrame_ ? &frame_ : nullptr; }
    // The shape of the analysis at the rate heard last.
    LiveShape shape() const { return analysis_ ? analysis_->shape() : LiveShape{}; }
    // The index of the newest frame drawn on screen, -1 before the first.
    std::int64_t drawnFrame() const { return drawnFrame_; }

  signals:
    // After a paint that showed a frame not shown before.
    void frameDrawn(std::int64_t index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Layout {
        QRect readout, needle, spectrum, spectrogram;
    };
    void takeAvailable();
    void release();
    void restart(int sampleRate);
    void addFrame(const LiveFrame& frame);
    void paintColumns(std::int64_t frameIndex);
    void rebuildSpectrogram();
    void scheduleRepaint(bool newNote);
    Layout layout() const;
    void drawReadout(QPainter& p, const Layout& l);
    void drawSpectrum(QPainter& p, const QRect& r);
    void drawSpectrogram(QPainter& p, const QRect& r);

    std::unique_ptr<QAudioSource> source_;
    QIODevice* stream_ = nullptr;
    QAudioFormat format_;
    QByteArray partial_;
    QString inputName_;
    QTimer* watchdog_;
    QTimer* repaintTimer_;
    QElapsedTimer lastSound_;
    bool heard_ = false;
    QElapsedTimer lastPaint_;
    QString notice_;

    std::unique_ptr<LiveAnalysis> analysis_;
    double referencePitch_ = kDefaultReferencePitch;
    FrequencyAxis axis_;
    LiveFrame frame_;
    bool hasFrame_ = false;
    std::int64_t drawnFrame_ = -1;
    std::string shownNote_; // the note of the frame drawn last, empty for none
    int historyFrames_ = 0;
    // The last ten seconds: each frame's spectrum on kRows steps of the axis, and its pitch.
    static constexpr int kRows = 256;
    std::vector<float> history_;
    std::vector<double> pitches_;
    std::unique_ptr<AxisSampler> rowSampler_;
    std::unique_ptr<AxisSampler> lineSampler_;
    std::vector<float> line_;
    QImage spectrogram_; // the spectrogram's pixels, a ring of columns, newest frame at ringEnd_
    int ringEnd_ = 0;
};

} // namespace quenmoor
