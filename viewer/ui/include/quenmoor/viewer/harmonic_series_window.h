#pragma once

#include <QDialog>

#include <filesystem>

class QPlainTextEdit;

namespace quenmoor {

// The harmonic series window: the table read back from harmonics.txt in a scrolling box, under a
// fixed copy of its three header lines, captioned with the root's frequency.
class HarmonicSeriesWindow : public QDialog {
    Q_OBJECT
  public:
    HarmonicSeriesWindow(const std::filesystem::path& file, int rootBin, QWidget* parent = nullptr);

    QPlainTextEdit* table() const { return text1_; }
    QPlainTextEdit* header() const { return text2_; }

  private:
    QPlainTextEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
};

// Courier New where it is installed, otherwise Liberation Mono, at 8.25 points.
QFont harmonicsFont();

} // namespace quenmoor
