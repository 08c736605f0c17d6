#include "gui/gui_text.h"

#include <string_view>

#include "platform/text.h"

namespace gui {

std::string CutToLineLimit(std::string line) {
  if (line.size() > LineLimit) line.resize(LineLimit);
  return line;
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
    if (word == "code") hidden = true;
  }
  return result;
}

}  // namespace gui
