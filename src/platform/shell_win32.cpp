#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include "platform/shell.h"

namespace platform {

void OpenDocument(const std::string& name) {
  // The default action of the document's program; the result is not examined.
  ShellExecuteA(nullptr, nullptr, name.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
