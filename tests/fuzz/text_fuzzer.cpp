// The text helpers every parser stands on: the one-pass word list gives the words Token finds
// one by one, for white space and for the definition file's delimiters; Trim leaves no white
// space at either end and takes nothing else; Unescape never lengthens a text, never leaves a
// zero byte in it, and leaves a text without backslashes as it is.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "support.h"

namespace {

bool IsWhiteSpace(char c) {
  return platform::CharInSet(c, platform::WhiteSpace);
}

void CheckTokens(std::string_view text, const char* delimiters) {
  const std::vector<std::string_view> words = platform::Tokens(text, delimiters);
  // Token walks the text again for every index: keep the long inputs to their first words.
  const std::size_t checked = words.size() < 64 ? words.size() : 64;
  for (std::size_t i = 0; i < checked; ++i) {
    fuzz::Check(!words[i].empty(), "no empty word");
    fuzz::Check(platform::Token(text, static_cast<int>(i + 1), delimiters) == words[i],
                "Tokens gives the words Token finds", std::string(text));
  }
  if (words.size() < 64)
    fuzz::Check(platform::Token(text, static_cast<int>(words.size() + 1), delimiters).empty(),
                "no word after the last", std::string(text));
  fuzz::Check(platform::Token(text, 0, delimiters) == platform::Token(text, 1, delimiters),
              "index 0 is the first word", std::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckTokens(text, nullptr);
  CheckTokens(text, "|");
  CheckTokens(text, ",");

  const std::string trimmed = platform::Trim(text);
  if (!trimmed.empty()) {
    fuzz::Check(!IsWhiteSpace(trimmed.front()) && !IsWhiteSpace(trimmed.back()),
                "no white space at the ends", text);
  }
  const std::size_t first = text.find_first_not_of(platform::WhiteSpace);
  fuzz::Check(trimmed == (first == std::string::npos
                              ? std::string()
                              : text.substr(first, text.find_last_not_of(platform::WhiteSpace) -
                                                       first + 1)),
              "Trim takes only white space", text);

  const std::string decoded = platform::Unescape(text);
  fuzz::Check(decoded.size() <= text.size(), "Unescape never lengthens", text);
  fuzz::Check(decoded.find('\0') == std::string::npos, "the result ends at a zero byte", text);
  if (text.find('\\') == std::string::npos)
    fuzz::Check(decoded == text.substr(0, text.find('\0')), "no backslash, no change", text);
  return 0;
}
