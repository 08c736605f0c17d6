/*
 * Shapes text at the GUI boundary: picks the name for "id name", cuts lines to LineLimit and masks
 * registration codes before a command is logged.
 */
#include "gui/gui_text.h"

#include <string_view>

#include "platform/text.h"

namespace gui {

std::string CutToLineLimit(std::string line) {
  if (line.size() > LineLimit) line.resize(LineLimit);
  return line;
}

std::string IdName(const std::string& myname, const std::string& definitionName,
                   const std::string& definitionFile) {
  if (!myname.empty()) return myname;
  if (!definitionName.empty()) return definitionName;
  if (definitionFile.empty()) return "Kolvex (no engine definition)";
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // kept.
  std::string stem = definitionFile.substr(definitionFile.find_last_of("/\\") + 1);
  const std::size_t dot = stem.rfind('.');
  // A leading dot starts no extension: ".eng" stays whole, while "dir/Foo.ENG" gives "Foo".
  if (dot != std::string::npos && dot > 0 && platform::EqualsIgnoreCase(stem.substr(dot), ".eng"))
    stem.resize(dot);
  return stem.empty() ? "Kolvex" : stem;
}

std::string RedactForLog(const std::string& command) {
  if (platform::Token(command, 1) != "register") return command;
  // One pass over the words: a long line must not cost a scan of the line per word.
  std::string result;
  result.reserve(command.size());
  bool hidden = false;
  for (std::string_view word : platform::Tokens(command)) {
    if (!result.empty()) result += ' ';
    result += hidden ? std::string_view("***") : word;
    // Set only after the word is appended, so "register code 12 34" is logged as "register code
    // *** ***".
    if (word == "code") hidden = true;
  }
  return result;
}

}  // namespace gui
