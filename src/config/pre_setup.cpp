#include "config/pre_setup.h"

#include <string_view>

#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace config {

namespace {

// Windows opens these names as devices in any directory and with any ending ("nul.txt",
// "sub\COM1.old.txt"), ignoring trailing blanks; reading the console or a serial port would
// freeze the adapter. The superscript digits come in UTF-8 and in the ANSI code page.
bool IsWindowsDeviceName(std::string_view component) {
  std::string_view base = component.substr(0, component.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (platform::EqualsIgnoreCase(base, device)) return true;
  }
  if (base.size() < 4) return false;
  std::string_view kind = base.substr(0, 3);
  if (!platform::EqualsIgnoreCase(kind, "COM") && !platform::EqualsIgnoreCase(kind, "LPT"))
    return false;
  std::string_view number = base.substr(3);
  for (std::string_view digit : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3", "\xB9", "\xB2", "\xB3"}) {
    if (number == digit) return true;
  }
  return number.size() == 1 && number[0] >= '0' && number[0] <= '9';
}

bool NamesWindowsDevice(std::string_view name) {
  for (std::string_view component : platform::Tokens(name, "/\\")) {
    if (IsWindowsDeviceName(component)) return true;
  }
  return false;
}

// The name comes from the GUI: only files below the current directory may be read, and no
// device, on any system, so that a definition file means the same everywhere. A zero byte
// would end the name early for the system and hide what follows it from the test.
bool MayOpen(const std::string& fileName) {
  return fileName.find('\0') == std::string::npos && !platform::IsUnsafeRelativeName(fileName) &&
         !NamesWindowsDevice(fileName);
}

}  // namespace

std::vector<std::string> ReadPreSetupLines(const std::string& name, const DefinitionPlace& place,
                                           core::TrafficLog& log) {
  std::vector<std::string> lines;
  if (name.empty()) return lines;
  std::string fileName = name + ".txt";
  const bool mayOpen = MayOpen(fileName);
  const std::string path = mayOpen ? place.BesideIfMissing(fileName) : fileName;
  platform::TextFile file;
  // A FIFO or a link to a device would wait for ever or never end: only plain files are read.
  if (!mayOpen || !file.Open(path, platform::TextFile::Read, false,
                             platform::TextFile::OpenExistingPlainFile, false)) {
    log.Line("Failed to read pre setup from " + fileName, core::TagPreSetup);
    return lines;
  }
  file.SkipByteOrderMark();
  log.Line("Read pre setup from " + path, core::TagPreSetup);
  std::string line;
  while (file.ReadLine(line)) {
    line = platform::Trim(line);
    if (line.empty() || line[0] == ';') continue;
    lines.push_back(line);
  }
  file.Close();
  return lines;
}

}  // namespace config
