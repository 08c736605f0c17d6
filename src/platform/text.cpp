/*
 * Byte-wise text routines that keep no state between calls. Token and Tokens split through the
 * same delimiter test, Unescape is a single left-to-right pass built on the small character
 * classifiers, and LiteralTemplate prepares text for FillTemplate. Character tests compare byte
 * values directly, so the locale plays no part and bytes from 0x80 up are never taken for blanks,
 * digits or letters.
 */
#include "platform/text.h"

#include <cstring>
#include <limits>

namespace platform {

namespace {

// Comparing the pointer picks the direct test for the default set; an equal set at another address
// gives the same answer through CharInSet. A zero byte is no delimiter either way, so it stays
// inside its token.
bool IsDelimiter(char c, const char* set) {
  return set == WhiteSpace ? IsWhiteSpace(c) : CharInSet(c, set);
}

// Gives -1 for a non-digit because 0 is a valid digit value; callers must test for >= 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// The byte a two-byte escape stands for, or -1 when the second byte makes no such escape.
int SimpleEscape(char c) {
  // The two arrays run in parallel: 'n' is at index 7 here and the line feed at index 7 below, so
  // an entry added to one needs its partner in the other.
  static constexpr char kNames[] = "\"'?\\abfnrtv";
  static constexpr char kBytes[] = "\"'?\\\a\b\f\n\r\t\v";
  // strchr would also find the terminator, so the zero byte is ruled out first.
  const char* at = c == '\0' ? nullptr : std::strchr(kNames, c);
  return at == nullptr ? -1 : kBytes[at - kNames];
}

char ToLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool CharInSet(char c, const char* set) {
  if (c == '\0' || set == nullptr) return false;
  return std::strchr(set, c) != nullptr;
}

std::string Token(std::string_view text, int index, const char* delimiters) {
  const char* set = delimiters != nullptr ? delimiters : WhiteSpace;
  std::size_t at = 0;
  auto skipDelimiters = [&] {
    while (at < text.size() && IsDelimiter(text[at], set)) ++at;
  };
  auto skipToken = [&] {
    while (at < text.size() && !IsDelimiter(text[at], set)) ++at;
  };
  skipDelimiters();
  for (int i = 1; i < index && at < text.size(); ++i) {
    skipToken();
    skipDelimiters();
  }
  // When the text has run out, start equals its size, which substr accepts, and the result is
  // empty.
  std::size_t start = at;
  skipToken();
  return std::string(text.substr(start, at - start));
}

std::vector<std::string_view> Tokens(std::string_view text, const char* delimiters) {
  const char* set = delimiters != nullptr ? delimiters : WhiteSpace;
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsDelimiter(text[at], set)) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsDelimiter(text[at], set)) ++at;
    // Delimiters at the end of the text leave an empty run on the last pass, which is not a token.
    if (at > start) tokens.push_back(text.substr(start, at - start));
  }
  return tokens;
}

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

std::string_view TrimView(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsWhiteSpace(text[first])) ++first;
  while (last > first && IsWhiteSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // An int, so that -1 (no escape) stays distinct from a decoded zero byte, which ends the
    // result.
    int decoded = -1;
    std::size_t used = 1;
    if (c == '\\' && i + 1 < text.size()) {
      char next = text[i + 1];
      if (int simple = SimpleEscape(next); simple >= 0) {
        decoded = simple;
        used = 2;
      } else if (next == 'x' && i + 2 < text.size() && HexValue(text[i + 2]) >= 0) {
        // Only the low 8 bits count, so keeping them bounded avoids any overflow.
        unsigned value = 0;
        used = 2;
        // Takes every hex digit that follows, not just two: \x141 becomes 0x141, masked to 0x41,
        // the letter A.
        while (i + used < text.size() && HexValue(text[i + used]) >= 0) {
          value = (value * 16u + static_cast<unsigned>(HexValue(text[i + used]))) & 0xFFu;
          ++used;
        }
        decoded = static_cast<int>(value);
      } else if (IsOctal(next)) {
        unsigned value = 0;
        // The digits start right after the backslash. Their number is not limited to three as in
        // C: \1012 gives 522, masked to 10.
        used = 1;
        while (i + used < text.size() && IsOctal(text[i + used])) {
          value = (value * 8u + static_cast<unsigned>(text[i + used] - '0')) & 0xFFu;
          ++used;
        }
        decoded = static_cast<int>(value);
      }
      // Any other byte after the backslash: the backslash is copied and the byte read as usual.
    }
    char result = decoded >= 0 ? static_cast<char>(static_cast<unsigned char>(decoded)) : c;
    // The text ends at the first zero byte, given or decoded.
    if (result == '\0') break;
    out.push_back(result);
    i += used;
  }
  return out;
}

std::int64_t ReadInt64(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated on the side of the sign so that the most negative value is reachable.
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    if (negative) {
      // The bound is tested before multiplying, since signed overflow is undefined. With value
      // -922337203685477580, digit 8 reaches kMin exactly, while digit 9 makes the bound
      // -922337203685477579 and saturates. Once saturated, further digits leave the value there.
      value = (value < (kMin + digit) / 10) ? kMin : value * 10 - digit;
    } else {
      value = (value > (kMax - digit) / 10) ? kMax : value * 10 + digit;
    }
  }
  return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  return true;
}

std::string FillTemplate(std::string_view templ, bool fillNumber, std::int64_t number,
                         std::string_view text, std::size_t maxLength) {
  const char placeholder = fillNumber ? 'i' : 's';
  bool filled = false;
  std::string out;
  // Stopping at maxLength also keeps the subtraction below from wrapping. Inserted text is not
  // scanned again, so percent signs in it are copied as they are.
  for (std::size_t i = 0; i < templ.size() && out.size() < maxLength; ++i) {
    char c = templ[i];
    if (c == '%' && i + 1 < templ.size()) {
      char next = templ[i + 1];
      if (next == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      if (next == placeholder && !filled) {
        if (fillNumber)
          out += std::to_string(number);
        else
          out.append(text.substr(0, maxLength - out.size()));
        filled = true;
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  // Only a number can overshoot, as it is appended whole.
  if (out.size() > maxLength) out.resize(maxLength);
  return out;
}

std::string LiteralTemplate(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence, and the range its second byte must lie in: that range is what
    // excludes overlong forms, surrogates and values above U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of values below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Checked before the bytes are read; i is below the size here, so the subtraction cannot wrap.
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace platform
