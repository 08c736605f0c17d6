// Choices drawn from a seed that come out the same with every standard library (its
// distributions and std::shuffle differ between them): the chaos engine's and the chaos GUI's.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace fake {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t Next() { return engine_(); }
  // A number from low to high, both included.
  long long Range(long long low, long long high) {
    return low + static_cast<long long>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool Chance(double p) { return static_cast<double>(Next() % 1000000) < p * 1000000.0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Next() % items.size())];
  }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i)
      std::swap(items[i - 1], items[static_cast<std::size_t>(Next() % i)]);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace fake
