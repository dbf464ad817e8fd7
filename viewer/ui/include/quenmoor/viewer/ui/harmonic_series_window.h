#pragma once

#include "quenmoor/viewer/data_page/derived_spectra.h"
#include "quenmoor/viewer/ui/viewer_settings.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QMenu;
class QPlainTextEdit;

namespace quenmoor {

class LogicalLayout;

// The harmonic series window: the table read back from harmonics.txt in a scrolling box, under a
// fixed copy of its three header lines, captioned with the root's frequency. Beside the table a
// column gives each row's nearest note and its cents for the reference pitch; it scrolls with the
// table. The window is laid out for 700 × 384 and scales uniformly with its size; it opens at the
// scale of the window it is opened from.
class HarmonicSeriesWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLogicalWidth = 700;
    static constexpr int kLogicalHeight = 384;

    // The spectra give the note column and the CSV export; they outlive the window.
    HarmonicSeriesWindow(const std::filesystem::path& file, int rootBin, const DerivedSpectra& spectra,
                         double referencePitch, QWidget* parent = nullptr);

    QPlainTextEdit* table() const { return table_; }
    QPlainTextEdit* header() const { return header_; }
    QPlainTextEdit* noteColumn() const { return notes_; }
    QPlainTextEdit* noteHeader() const { return notesHeader_; }
    LogicalLayout& logicalLayout() const { return *layout_; }

    // The table's context menu: its copying entries and "Export as CSV…", the rows as
    // quenmoor-cli harmonics --csv writes them.
    QMenu* tableMenu();

    // Asks for the CSV file to write; the caller's save dialog, or a test's answer.
    AskSaveFileFn askSaveFile;
    // Tells the user of a file that could not be written.
    std::function<void(const std::string& text)> message;
    // The file name the export dialog suggests.
    QString csvName = QStringLiteral("harmonics.csv");
    // Set when the root is the sung pitch: the CSV then lists the harmonics of that pitch, each at
    // the bin nearest its multiple of it.
    std::optional<double> sungPitchHz;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void exportCsv();

    const DerivedSpectra& spectra_;
    int rootBin_;
    double referencePitch_;
    QPlainTextEdit* table_ = nullptr;
    QPlainTextEdit* header_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPlainTextEdit* notesHeader_ = nullptr;
    LogicalLayout* layout_ = nullptr;
};

// Courier New where it is installed, otherwise Liberation Mono, at 8.25 points.
QFont harmonicsFont();

} // namespace quenmoor
