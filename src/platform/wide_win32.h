// Text at the Win32 boundary: the program keeps paths and command lines as byte strings, the
// wide-character calls take UTF-16. Only the *_win32.cpp files include this.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 of text read as UTF-8 when it is valid UTF-8, else in the ANSI code page: a definition
// file saved by today's editors is UTF-8, an older one is in the ANSI code page.
std::wstring Widen(std::string_view text);

// UTF-8 of a text the system gave.
std::string Narrow(std::wstring_view text);

}  // namespace platform
