// Every caption of both windows fits its control in the windows' own face: buttons, labels, check
// boxes and radio buttons, with every panel built (shown or not), at the logical size and scaled; and
// every line of the harmonic series window's table and note column fits its box.

#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/processing_window/ui/processing_window.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "quenmoor/viewer/ui/harmonic_series_window.h"
#include "quenmoor/viewer/ui/main_window.h"

#include "test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <gtest/gtest.h>

using namespace quenmoor;

namespace {

// The room a control leaves its caption, in the control's own pixels.
int captionRoom(const QWidget* control) {
    const QStyle* style = control->style();
    int room = control->contentsRect().width();
    if (qobject_cast<const QCheckBox*>(control))
        room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
    else if (qobject_cast<const QRadioButton*>(control))
        room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    else if (qobject_cast<const QPushButton*>(control))
        room -= 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
    return room;
}

int captionWidth(const QWidget* control, const QString& text) {
    const QFontMetrics metrics(control->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
    return widest;
}

// The controls whose captions do not fit, named with both widths.
QStringList cutCaptions(const QWidget* window) {
    QStringList cut;
    const auto check = [&cut](const QWidget* control, const QString& text) {
        if (text.isEmpty()) return;
        const int needed = captionWidth(control, text), room = captionRoom(control);
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 > %4")
                       .arg(control->objectName(), text)
                       .arg(needed)
                       .arg(room);
    };
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button, button->text());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap() && label->textFormat() != Qt::RichText) check(label, label->text());
    return cut;
}

class CaptionFitTest : public ::testing::TestWithParam<double> {
  protected:
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
};

TEST_P(CaptionFitTest, EveryCaptionOfTheMainWindowFits) {
    MainWindow window(program);
    window.resize(static_cast<int>(800 * GetParam()), static_cast<int>(600 * GetParam()));
    window.show();
    EXPECT_EQ(cutCaptions(&window).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(CaptionFitTest, EveryCaptionOfTheProcessingWindowFits) {
    ProcessingWindow window(program);
    window.setWindowState(Qt::WindowNoState);
    window.resize(static_cast<int>(800 * GetParam()), static_cast<int>(600 * GetParam()));
    window.show();
    EXPECT_EQ(cutCaptions(&window).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(CaptionFitTest, EveryLineOfTheHarmonicSeriesWindowFits) {
    // A root whose rows reach the widest values: bin 1 and its overtones up to bin 128.
    std::vector<Complex> loaded(kBinArraySize);
    for (int p = 2; p <= 129; ++p) loaded[static_cast<std::size_t>(p)] = {-1.0 * p, -0.5};
    const DerivedSpectra spectra = deriveBins(loaded);
    const std::filesystem::path file = temp.root().source() / "harmonics.txt";
    Harmonics(spectra, 1, file);
    HarmonicSeriesWindow window(file, 1, spectra, 440);
    window.resize(static_cast<int>(HarmonicSeriesWindow::kLogicalWidth * GetParam()),
                  static_cast<int>(HarmonicSeriesWindow::kLogicalHeight * GetParam()));
    window.show();
    QStringList cut;
    for (const QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) {
        const QFontMetrics metrics(box->font());
        const int room = box->viewport()->width() - 2 * static_cast<int>(box->document()->documentMargin());
        for (const QString& line : box->toPlainText().split(QLatin1Char('\n')))
            if (metrics.horizontalAdvance(line) > room)
                cut << QStringLiteral("%1 \"%2\": %3 > %4")
                           .arg(box->objectName(), line)
                           .arg(metrics.horizontalAdvance(line))
                           .arg(room);
    }
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Scales, CaptionFitTest, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
