#include "config/pre_setup.h"

#include "config/definition_place.h"
#include "config/settings.h"
#include "core/traffic_log.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace config {

namespace {

// The name comes from the GUI: only files below the current directory may be read. A zero
// byte would end the name early for the system and hide what follows it from the test.
bool MayOpen(const std::string& fileName) {
  return fileName.find('\0') == std::string::npos && !platform::IsUnsafeRelativeName(fileName);
}

}  // namespace

void ReadPreSetup(const std::string& name) {
  if (name.empty()) return;
  std::string fileName = name + ".txt";
  const bool mayOpen = MayOpen(fileName);
  const std::string path = mayOpen ? BesideDefinitionIfMissing(fileName) : fileName;
  platform::TextFile file;
  if (!mayOpen ||
      !file.Open(path, platform::TextFile::Read, false, platform::TextFile::OpenExisting, false)) {
    core::LogLine("Failed to read pre setup from " + fileName, core::TagPreSetup);
    return;
  }
  core::LogLine("Read pre setup from " + path, core::TagPreSetup);
  std::string line;
  while (file.ReadLine(line)) {
    line = platform::Trim(line);
    if (line.empty() || line[0] == ';') continue;
    SendOrQueue(line);
  }
  file.Close();
}

}  // namespace config
