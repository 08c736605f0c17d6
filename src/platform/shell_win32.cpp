#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, which it needs
// clang-format on

#include "platform/shell.h"
#include "platform/wide_win32.h"

namespace platform {

void OpenDocument(const std::string& name) {
  // The default action of the document's program; the result is not examined.
  const std::wstring document = Widen(name);
  if (document.empty()) return;
  ShellExecuteW(nullptr, nullptr, document.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
