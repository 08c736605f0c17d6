// The number helpers: the leading integer of a text, saturated at the 64-bit limits, against
// a reading in 128 bits; and nodes per second, never negative and close to the exact quotient.
//
// Input: the text for the integer; its first sixteen bytes also give a node count and a time.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/thinking.h"
#include "platform/text.h"
#include "support.h"

namespace {

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

std::int64_t Reference(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  __int128 value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<__int128>(Max64) + 1) value = static_cast<__int128>(Max64) + 1;
  }
  if (negative) value = -value;
  if (value > Max64) return Max64;
  if (value < Min64) return Min64;
  return static_cast<std::int64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t read = platform::ReadInt64(text);
  fuzz::Check(read == Reference(text), "the leading integer, saturated", text);

  if (size < 16) return 0;
  std::int64_t nodes = 0, ms = 0;
  std::memcpy(&nodes, data, sizeof nodes);
  std::memcpy(&ms, data + 8, sizeof ms);
  const std::int64_t nps = engine::NodesPerSecond(nodes, ms);
  if (ms <= 0) {
    fuzz::Check(nps == -1, "no time, no speed", std::to_string(ms));
    return 0;
  }
  fuzz::Check(nps >= 0, "nps is never negative", text);
  if (nodes <= 0) {
    fuzz::Check(nps == 0, "no nodes, no speed", std::to_string(nodes));
    return 0;
  }
  const long double exact =
      static_cast<long double>(nodes) * 1000.0L / static_cast<long double>(ms);
  if (exact >= 9.2e18L) {
    fuzz::Check(static_cast<double>(nps) >= 9.2e18, "a speed past the limit saturates",
                std::to_string(nps));
  } else {
    const long double error = std::fabs(static_cast<long double>(nps) - exact);
    fuzz::Check(error <= 1.0L + exact * 1e-12L, "nps is the quotient, truncated",
                std::to_string(nodes) + " nodes in " + std::to_string(ms) + " ms gave " +
                    std::to_string(nps));
  }
  return 0;
}
