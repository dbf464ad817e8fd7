// Every text of both windows, the data page and the dialogs fits its control in the windows' own
// face, at the logical size and scaled: buttons, labels, check boxes, radio buttons, the texts the
// lists and combo boxes show and the titles of the dialogs. A text may be cut short only where the
// control's tool tip holds it whole. Each window is driven to its longest texts first (a long
// voicing name, the channels' reinforcement and playing captions, the chart view's fundamental
// line, a long result line, a rejected recording), with every panel built, shown or not. Lists
// show whole rows only, and every line of the harmonic series window fits its box.

#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/window_helpers.h"
#include "quenmoor/processing_window/ui/processing_window.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "quenmoor/viewer/ui/data_page_panel.h"
#include "quenmoor/viewer/ui/harmonic_series_window.h"
#include "quenmoor/viewer/ui/main_window.h"
#include "quenmoor/viewer/ui/splash.h"

#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace quenmoor;

namespace {

// A name longer than any list or dialog of the windows is wide.
const std::string kLongName = "A sustained vowel on A3 sung by the second soprano, take 12 of the warm-up";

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

int textWidth(const QWidget* control, const QString& text) {
    const QFontMetrics metrics(control->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
    return widest;
}

// The texts of a window (and its panels) cut short without their whole text in a tool tip, named
// with both widths; and the rows of its lists that show only in part.
QStringList cutTexts(const QWidget* window) {
    QStringList cut;
    const auto check = [&cut](const QWidget* control, const QString& text, int room, const QString& tip) {
        if (text.isEmpty()) return;
        const int needed = textWidth(control, text);
        if (needed > room && !tip.contains(text))
            cut << QStringLiteral("%1 \"%2\": %3 > %4")
                       .arg(control->objectName(), text)
                       .arg(needed)
                       .arg(room);
    };
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button, button->text(), captionRoom(button), button->toolTip());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap() && label->textFormat() != Qt::RichText && label->pixmap().isNull())
            check(label, label->text(), captionRoom(label), label->toolTip());
    for (const QComboBox* box : window->findChildren<QComboBox*>())
        check(box, box->currentIndex() < 0 ? box->placeholderText() : box->currentText(), textRoom(box),
              box->toolTip());
    for (const QListWidget* list : window->findChildren<QListWidget*>()) {
        const QRect view = list->viewport()->rect();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            const QRect row = list->visualItemRect(item);
            if (row.intersects(view) && !view.contains(row))
                cut << QStringLiteral("%1 row %2 shows in part").arg(list->objectName()).arg(i);
            check(list, item->text(), view.width(), item->toolTip());
        }
    }
    if (const auto* dialog = qobject_cast<const QDialog*>(window);
        dialog && dialog->windowTitle().size() && !(dialog->windowFlags() & Qt::FramelessWindowHint))
        if (dialog->width() < titleWidth(dialog->windowTitle()))
            cut << QStringLiteral("title \"%1\": %2 > %3")
                       .arg(dialog->windowTitle())
                       .arg(titleWidth(dialog->windowTitle()))
                       .arg(dialog->width());
    return cut;
}

std::string cutTextsOf(const QWidget* window) {
    return cutTexts(window).join(QLatin1Char('\n')).toStdString();
}

// Runs ask, which opens a modal dialog, and returns what cutTexts finds in that dialog once it
// shows; the dialog is then closed.
std::string cutTextsOfDialog(const std::function<void()>& ask) {
    auto found = std::make_shared<std::string>("no dialog came up");
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, found] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        QCoreApplication::processEvents();
        *found = cutTextsOf(dialog);
        dialog->reject();
    });
    poll.start();
    ask();
    return *found;
}

class CaptionFitTest : public ::testing::TestWithParam<double> {
  protected:
    void resize(QWidget& window) {
        window.resize(static_cast<int>(800 * GetParam()), static_cast<int>(600 * GetParam()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }

    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
};

TEST_P(CaptionFitTest, EveryTextOfTheMainWindowFits) {
    MainWindow window(program);
    resize(window);
    ViewerState& state = window.state();
    // A loaded voicing with a long name; the gallery at its longest title and captions.
    state.catalogue.listings = {kLongName};
    state.catalogue.listingsChosen = 0;
    state.catalogue.blankerVisible = false;
    state.loaded.voicingName = kLongName;
    state.loaded.ratioText = "-99.999r:-99.999i";
    state.loaded.normText = "-99.999";
    state.gallery.columnShown = true;
    for (const std::string& title : state.gallery.matrixTitles)
        if (title.size() > state.gallery.selectee.size()) state.gallery.selectee = title;
    state.gallery.orientation = "Orientation: (y/x)";
    state.gallery.contrast = "Depth: 1.00";
    // Channel 1 playing after a compute, channel 2 with reinforcement chosen, channel 3 at the
    // highest densities; an output chosen earlier that has gone, named at length.
    RenderingChannels& channels = state.channels.rendering;
    channels[1].real.partials = "Partials ( r ): 16384";
    channels[1].imaginary.partials = "Partials ( i ): 16384";
    channels[1].computeCaption = "Elapsed Time: 545m59s";
    channels[1].playCaption = kSilenceCaption;
    SetReinforcement(channels[2], true);
    SetDensity(channels[3], DensityPart::Real, 32767);
    SetDensity(channels[3], DensityPart::Imaginary, 32767);
    state.devices.secondary = {{"Built-in Audio Analog Stereo"}, -1, "alsa_output." + kLongName};
    state.loaded.loadedSpectrum[15001] = {1, -1}; // bin 15000, strip column 751 at "zoom"
    state.loaded.loadedSpectrum[12] = {0.3, -0.7};
    window.syncAll();
    EXPECT_EQ(cutTextsOf(&window), "");
    // The device list says where the channel plays in short, with both ends of the name.
    const QString notice = window.findChild<QComboBox*>("Devices2")->placeholderText();
    EXPECT_TRUE(notice.startsWith("Default output: \"al") && notice.endsWith("up\" gone"))
        << notice.toStdString();

    // The data page over it, with the pointer's readout over the strongest bin and the chart view's
    // fundamental line.
    QTest::mouseClick(window.findChild<QPushButton*>("ShowData"), Qt::LeftButton);
    QWidget* strip = window.findChild<QWidget*>("SpectraMap");
    const QPointF over = window.logicalLayout().logicalToWidget(strip, QPointF(2 + 749, 40));
    QMouseEvent move(QEvent::MouseMove, over, strip->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
    ASSERT_TRUE(window.findChild<QLabel*>("PointerNote")->text().contains("14648.4"))
        << window.findChild<QLabel*>("PointerNote")->text().toStdString();
    // The readout at its longest fits its box too.
    window.dataPage().pointerNote()->setText(
        QString::fromUtf8("C#10 \u221250 \u00A2 \u00B7 15624.0 Hz \u00B7 \u2212100.0%"));
    QTest::mouseClick(window.findChild<QPushButton*>("SpectraType(2)"), Qt::LeftButton);
    ASSERT_FALSE(window.findChild<QLabel*>("Fundamental")->text().isEmpty());
    EXPECT_EQ(cutTextsOf(&window), "");
}

TEST_P(CaptionFitTest, EveryTextOfTheProcessingWindowFits) {
    test::writeFile(temp.root().waves() / (kLongName + ".wav"), test::waveFile(2, 44100, 16, {0, 0, 0, 0}));
    test::writeFile(temp.root().waves() / "b.wav", test::toneRecording());
    ProcessingWindow window(program);
    window.setWindowState(Qt::WindowNoState);
    resize(window);
    window.state().status = "Not made: \"" + kLongName + "\" could not be written: No space left on device";
    window.fileChosen(0);
    ASSERT_TRUE(window.findChild<QPushButton*>("BadFile")->isVisible());
    EXPECT_EQ(cutTextsOf(&window), "");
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
    QStringList cut = cutTexts(&window);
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

// The dialogs over each window, with the longest texts they are given.
TEST_P(CaptionFitTest, EveryTextOfTheDialogsFits) {
    MainWindow window(program);
    resize(window);
    ViewerHooks& hooks = window.hooks();
    EXPECT_EQ(cutTextsOfDialog([&] { window.dataPage().askReferencePitch(440); }), "") << "reference pitch";
    EXPECT_EQ(cutTextsOfDialog([&] { window.askVoicingName(QString::fromStdString(kLongName)); }), "")
        << "rename";
    EXPECT_EQ(cutTextsOfDialog([&] { hooks.confirm("Delete the voicing \"" + kLongName + "\"?"); }), "")
        << "delete";
    EXPECT_EQ(cutTextsOfDialog([&] { hooks.message("\"" + kLongName + "\" could not be read."); }), "")
        << "message";
    EXPECT_EQ(cutTextsOfDialog([&] { window.showAbout(window.aboutText()); }), "") << "about";
    EXPECT_EQ(cutTextsOfDialog([&] {
                  Splash splash(&window);
                  splash.exec();
              }),
              "")
        << "splash";

    ProcessingWindow processing(program);
    processing.setWindowState(Qt::WindowNoState);
    resize(processing);
    const RefusedRecording refused{kLongName + ".wav",
                                   "44100 Hz, 2 channels, 16-bit: needs mono 32000 Hz "
                                   "16-bit or mono 6000 Hz 8-bit",
                                   true};
    EXPECT_EQ(cutTextsOfDialog([&] { processing.hooks().chooseForRejected(refused); }), "") << "rejection";
    EXPECT_EQ(cutTextsOfDialog([&] { processing.hooks().ask("Replace the voicing \"" + kLongName + "\"?"); }),
              "")
        << "replace";
}

INSTANTIATE_TEST_SUITE_P(Scales, CaptionFitTest, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
