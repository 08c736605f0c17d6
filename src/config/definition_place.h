// Where the engine definition file was found: relative names in it are also looked for beside
// it, since GUIs and runners start the adapter in directories of their own choosing.
#pragma once

#include <string>
#include <vector>

namespace config {

struct DefinitionPlace {
  std::string file;                // full path of the file read, or empty when none was found
  std::vector<std::string> tried;  // full paths of the files looked for, in order

  // The directory of the definition file, with its trailing separator; empty without one.
  std::string Directory() const;
  // A file name from the definition file: as given when a file of that name exists (a relative
  // name against the current directory), else the same relative name beside the definition
  // file when one exists there, else as given.
  std::string BesideIfMissing(const std::string& name) const;
};

}  // namespace config
