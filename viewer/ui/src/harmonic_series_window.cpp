#include "quenmoor/viewer/ui/harmonic_series_window.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/file_saving.h"
#include "quenmoor/platform/qt/focus_frame.h"
#include "quenmoor/platform/qt/keyboard_menus.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/scaled_style.h"
#include "quenmoor/platform/window_scale.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

namespace quenmoor {

namespace {

QPlainTextEdit* tableBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setFont(harmonicsFont());
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setReadOnly(true);
    box->document()->setDocumentMargin(1);
    return box;
}

QString joinedLines(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines) joined << QString::fromStdString(line);
    return joined.join(QLatin1Char('\n'));
}

// The scale of the window it is opened from, so that its text reads as large as theirs; opened from
// none, the scale of a main window filling the screen.
double openingScale(const QWidget* parent) {
    if (LogicalLayout::of(parent)) return LogicalLayout::scaleOf(parent);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return 1.0;
    const QRect area = screen->availableGeometry();
    return fitScale(kMainLayout, {area.width(), area.height()});
}

// The table as the window has always been: 610 wide with its box one pixel over the edge; the note
// column stands to its right.
constexpr int kTableWidth = 611;
constexpr int kScrollBarWidth = 17;

} // namespace

QFont harmonicsFont() {
    const QString family = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                               ? QStringLiteral("Courier New")
                               : QStringLiteral("Liberation Mono");
    QFont font(family);
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::Monospace);
    return font;
}

HarmonicSeriesWindow::HarmonicSeriesWindow(const std::filesystem::path& file, int rootBin,
                                           const DerivedSpectra& spectra, double referencePitch,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), spectra_(spectra),
      rootBin_(rootBin), referencePitch_(referencePitch) {
    setObjectName(QStringLiteral("HarmonicSeriesWindow"));
    const PixelExtent size = windowExtent({kLogicalWidth, kLogicalHeight}, openingScale(parent));
    resize(size.width, size.height);
    setWindowTitle(QString::fromStdString(harmonicsCaption(rootBin, referencePitch)));

    QString header;
    for (const char* line : kHarmonicsHeader) header += QString::fromLatin1(line) + QLatin1Char('\n');

    table_ = tableBox(this, "Text1", QRect(0, 0, kTableWidth, 385));
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScaledStyle::apply(table_->verticalScrollBar(), kScrollBarWidth);
    table_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    table_->setLineWidth(2);
    // The table's header stays in place over the top of the scrolling table, its lines on the table's
    // first three, so that the first row shows whole just below it.
    const int headerHeight = 3 * QFontMetrics(harmonicsFont()).lineSpacing() + 1;
    header_ = tableBox(this, "Text2", QRect(2, 2, 588, headerHeight));
    header_->setFrameShape(QFrame::NoFrame);
    header_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_->setPlainText(header);

    std::string bytes;
    try {
        const std::vector<std::uint8_t> read = readWholeFile(file);
        bytes.assign(read.begin(), read.end());
    } catch (const FileError&) {
        // A file that cannot be read back leaves the table empty under its header.
    }
    table_->setPlainText(joinedLines(harmonicsWindowLines(bytes)));

    // The note column: its own header held in place the same way, its lines on the table's lines, and
    // the table's scroll bar moving both.
    const std::vector<std::string> notes = harmonicsNoteColumn(spectra, rootBin, referencePitch);
    notes_ = tableBox(this, "NoteColumn", QRect(kTableWidth, 0, kLogicalWidth - kTableWidth, 385));
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notes_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    notes_->setLineWidth(2);
    notes_->setPlainText(joinedLines(notes));
    notesHeader_ = tableBox(this, "NoteHeader",
                            QRect(kTableWidth + 2, 2, kLogicalWidth - kTableWidth - 4, headerHeight));
    notesHeader_->setFrameShape(QFrame::NoFrame);
    notesHeader_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesHeader_->setPlainText(joinedLines({notes.begin(), notes.begin() + 3}) + QLatin1Char('\n'));
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, notes_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(notes_->verticalScrollBar(), &QScrollBar::valueChanged, table_->verticalScrollBar(),
            &QScrollBar::setValue);

    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = tableMenu();
        menu->exec(table_->mapToGlobal(at));
        menu->deleteLater();
    });

    for (QPlainTextEdit* box : {table_, notes_}) box->installEventFilter(this);
    layout_ = new LogicalLayout(this, QSize(kLogicalWidth, kLogicalHeight));
    FocusFrame::install(this);
    addKeyboardMenus(this);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool HarmonicSeriesWindow::eventFilter(QObject* watched, QEvent* event) {
    // A scaled window gives a box its new size first and its new font after; the box sets its scroll
    // range for the size with the old font and, as the number of lines stays, never again. Once the
    // box has taken the font in, its range is set anew from the lines as they now lie.
    if (event->type() == QEvent::FontChange)
        if (auto* box = qobject_cast<QPlainTextEdit*>(watched))
            QMetaObject::invokeMethod(
                this,
                [box] {
                    QAbstractTextDocumentLayout* lines = box->document()->documentLayout();
                    emit lines->documentSizeChanged(lines->documentSize());
                },
                Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

QMenu* HarmonicSeriesWindow::tableMenu() {
    QMenu* menu = table_->createStandardContextMenu();
    menu->setParent(this, menu->windowFlags());
    menu->setObjectName(QStringLiteral("HarmonicsMenu"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Export as CSV\u2026"), this, &HarmonicSeriesWindow::exportCsv);
    return menu;
}

void HarmonicSeriesWindow::exportCsv() {
    if (!askSaveFile) return;
    const QString file =
        askSaveFile(QStringLiteral("harmonics_csv"), QStringLiteral("Export as CSV"), csvName, kCsvFilter);
    if (file.isEmpty()) return;
    QString error;
    if (!saveWholeFile(withExtension(file, QStringLiteral("csv")),
                       QByteArray::fromStdString(
                           sungPitchHz ? sungPitchHarmonicsCsv(spectra_, *sungPitchHz, referencePitch_)
                                       : harmonicsCsv(spectra_, rootBin_, referencePitch_)),
                       &error) &&
        message)
        message(error.toStdString());
}

} // namespace quenmoor
