#include "quenmoor/viewer/harmonic_series_window.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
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

HarmonicSeriesWindow::HarmonicSeriesWindow(const std::filesystem::path& file, int rootBin, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("HarmonicSeriesWindow"));
    setFixedSize(610, 384);
    setWindowTitle(QString::fromStdString(harmonicsCaption(rootBin)));

    QString header;
    for (const char* line : kHarmonicsHeader) header += QString::fromLatin1(line) + QLatin1Char('\n');

    text1_ = tableBox(this, "Text1", QRect(0, 0, 611, 385));
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text1_->setLineWidth(2);
    // The table's header stays in place over the top of the scrolling table, its lines on the table's
    // first three, so that the first row shows whole just below it.
    const int headerHeight = 3 * QFontMetrics(harmonicsFont()).lineSpacing() + 1;
    text2_ = tableBox(this, "Text2", QRect(2, 2, 588, headerHeight));
    text2_->setFrameShape(QFrame::NoFrame);
    text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text2_->setPlainText(header);

    std::string bytes;
    try {
        const std::vector<std::uint8_t> read = readWholeFile(file);
        bytes.assign(read.begin(), read.end());
    } catch (const FileError&) {
        // A file that cannot be read back leaves the table empty under its header.
    }
    QStringList lines;
    for (const std::string& line : harmonicsWindowLines(bytes)) lines << QString::fromStdString(line);
    text1_->setPlainText(lines.join(QLatin1Char('\n')));

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace quenmoor
