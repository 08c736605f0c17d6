// Text helpers: words, trimming, escapes, saturating numbers and the one template formatter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How an empty text is written wherever one is shown or read back.
inline constexpr const char* EmptyText = "<empty>";

// The six white-space bytes, in this order.
inline constexpr const char* WhiteSpace = " \t\n\r\v\f";

// Whether c is one of the six white-space bytes (blank, and tab to carriage return).
inline constexpr bool IsWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The index-th token (from 1; index <= 1 gives the first) of text, a token being a maximal run
// of bytes not in delimiters (nullptr: white space). Empty when there are fewer tokens.
std::string Token(std::string_view text, int index, const char* delimiters = nullptr);

// Every token of text in order, as Token finds them one by one, in a single pass (a long line
// must not cost a scan per word). The views point into text.
std::vector<std::string_view> Tokens(std::string_view text, const char* delimiters = nullptr);

// Text without leading and trailing white space.
std::string Trim(std::string_view text);
// The same as a view into text.
std::string_view TrimView(std::string_view text);

// Decodes C-style escapes; the result ends at the first zero byte (also one an escape made).
std::string Unescape(std::string_view text);

// Whether c occurs in the zero-terminated set; the zero byte is never found.
bool CharInSet(char c, const char* set);

// The decimal integer at the start of text (optional sign, then digits; stops at the first
// other byte; 0 when there are no digits), saturated at the 64-bit limits.
std::int64_t ReadInt64(std::string_view text);

// Whether text is well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view text);

// Compares ASCII letters without regard to case; nothing else is folded.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Fills a command template: the first "%i" gets number (when fillNumber) or the first "%s"
// gets text (otherwise); "%%" gives "%"; every other percent sign is copied as it stands.
// The result is cut to maxLength bytes.
std::string FillTemplate(std::string_view templ, bool fillNumber, std::int64_t number,
                         std::string_view text, std::size_t maxLength);

// Literal text as a template that FillTemplate gives back unchanged: every "%" doubled.
std::string LiteralTemplate(std::string_view text);

}  // namespace platform
