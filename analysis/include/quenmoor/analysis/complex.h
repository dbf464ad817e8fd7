#pragma once

#include <vector>

namespace quenmoor {

// One complex value. Spectral arrays are used from position 1: position k of a transform holds
// bin k − 1, and position 0 is left alone.
struct Complex {
    double re = 0.0;
    double im = 0.0;

    bool operator==(const Complex&) const = default;
};

// 1 for a positive value, -1 for a negative one, 0 for zero.
constexpr double signOf(double v) {
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

// A two-dimensional array of Complex with index bounds 0..bound1 and 0..bound2, the first index
// varying fastest; the transforms use indices 1..n1 and 1..n2.
class ComplexGrid {
  public:
    ComplexGrid(int bound1, int bound2)
        : bound1_(bound1), bound2_(bound2),
          cells_(static_cast<std::size_t>(bound1 + 1) * static_cast<std::size_t>(bound2 + 1)) {}

    Complex& operator()(int i1, int i2) { return cells_[index(i1, i2)]; }
    const Complex& operator()(int i1, int i2) const { return cells_[index(i1, i2)]; }
    int bound1() const { return bound1_; }
    int bound2() const { return bound2_; }

    bool operator==(const ComplexGrid&) const = default;

  private:
    std::size_t index(int i1, int i2) const {
        return static_cast<std::size_t>(i1) +
               static_cast<std::size_t>(bound1_ + 1) * static_cast<std::size_t>(i2);
    }

    int bound1_;
    int bound2_;
    std::vector<Complex> cells_;
};

} // namespace quenmoor
