/*
 * Looks relative names up in two places, the current directory first and the definition file's own
 * directory second; an unresolved name comes back unchanged.
 */
#include "config/definition_place.h"

#include "platform/paths.h"

namespace config {

std::string DefinitionPlace::Directory() const {
  std::size_t separator = file.find_last_of(platform::PathSeparator() == '/' ? "/" : "\\/");
  // "/opt/x/engine.ini" gives "/opt/x/": the separator stays.
  return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
}

std::string DefinitionPlace::BesideIfMissing(const std::string& name) const {
  if (name.empty() || platform::PathExists(name) || !platform::IsRelativePath(name)) return name;
  const std::string directory = Directory();
  if (directory.empty()) return name;
  const std::string beside = directory + name;
  return platform::PathExists(beside) ? beside : name;
}

}  // namespace config
