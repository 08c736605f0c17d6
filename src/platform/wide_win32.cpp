/*
 * Both conversions call the system twice, first to learn the length and then to fill a string of
 * that size. Empty, oversized or unconvertible input gives an empty string.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "platform/wide_win32.h"

#include <windows.h>

#include <climits>

#include "platform/text.h"

namespace platform {

std::wstring Widen(std::string_view text) {
  // The system calls take the length as an int and fail on a length of 0.
  if (text.empty() || text.size() > INT_MAX) return {};
  const UINT codePage = IsValidUtf8(text) ? CP_UTF8 : CP_ACP;
  const int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  // With an explicit input length no terminator is counted, so length is exactly the text.
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace platform
