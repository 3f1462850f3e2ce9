// Rng: the seeded random source (Mulberry32) that every peer draws shared decisions from.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace cf {

class Rng {
 public:
  // A text seed becomes its hashString.
  explicit Rng(std::string_view textSeed);
  explicit Rng(const char* textSeed) : Rng(std::string_view(textSeed)) {}
  // A number seed is truncated and wrapped modulo 2^32; NaN and infinities count as 0.
  explicit Rng(double numberSeed);
  template <std::integral T>
  explicit Rng(T numberSeed) : Rng(static_cast<double>(numberSeed)) {}

  // The 32-bit seed a number or text maps to (0 is replaced, as the generator never starts at 0).
  static std::uint32_t seedFromNumber(double numberSeed);
  static std::uint32_t seedFromText(std::string_view textSeed);

  // A double in [0, 1).
  double next();
  // a + next() * (b - a).
  double range(double a, double b) { return a + next() * (b - a); }
  // floor(a + next() * (b - a + 1)): both ends inclusive for integers a <= b.
  // (Named `integer` because `int` is a C++ keyword.)
  double integer(double a, double b) { return std::floor(a + next() * (b - a + 1)); }
  int integer(int a, int b) {
    return static_cast<int>(integer(static_cast<double>(a), static_cast<double>(b)));
  }
  // next() < p.
  bool chance(double p) { return next() < p; }

  // list[floor(next() * length)]. Always one draw: an empty list still draws (and yields
  // nothing), so the draws after a pick never depend on whether the list was empty.
  template <typename T>
  std::optional<T> pick(const std::vector<T>& list) {
    const std::size_t i = indexBelow(list.size());
    if (list.empty()) return std::nullopt;
    return list[i];
  }
  // Pointer form for tables that should not be copied; nullptr for an empty range (after its draw).
  template <typename T>
  const T* pickFrom(const T* first, std::size_t count) {
    const std::size_t i = indexBelow(count);
    if (count == 0) return nullptr;
    return first + i;
  }

  // A shuffled copy (Fisher-Yates from the back); draws length - 1 numbers.
  template <typename T>
  std::vector<T> shuffle(const std::vector<T>& list) {
    std::vector<T> out(list);
    for (std::size_t i = out.size(); i-- > 1;) {
      const std::size_t j = indexBelow(i + 1);
      std::swap(out[i], out[j]);
    }
    return out;
  }

  std::uint32_t state() const { return state_; }

 private:
  std::size_t indexBelow(std::size_t n) {
    // floor(next() * n) < n always, since next() < 1 and n is far below 2^53.
    return static_cast<std::size_t>(std::floor(next() * static_cast<double>(n)));
  }

  std::uint32_t state_;
};

}  // namespace cf
