#include "gui/gui_text.h"

#include "platform/text.h"

namespace gui {

std::string CutToLineLimit(std::string line) {
  if (line.size() > LineLimit) line.resize(LineLimit);
  return line;
}

std::string RedactForLog(const std::string& command) {
  if (platform::Token(command, 1) != "register") return command;
  std::string result;
  bool hidden = false;
  for (int i = 1;; ++i) {
    std::string word = platform::Token(command, i);
    if (word.empty()) break;
    if (!result.empty()) result += ' ';
    result += hidden ? "***" : word;
    if (word == "code") hidden = true;
  }
  return result;
}

}  // namespace gui
