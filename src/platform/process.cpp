#include "platform/process.h"

namespace platform {

bool SplitCommandLine(std::string_view commandLine, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;  // a quote pair makes a word even when it holds nothing
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  while (i < n) {
    char c = commandLine[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '\'') {
      std::size_t close = commandLine.find('\'', i + 1);
      if (close == std::string_view::npos) return false;
      word.append(commandLine.substr(i + 1, close - i - 1));
      inWord = true;
      i = close + 1;
    } else if (c == '"') {
      ++i;
      for (;;) {
        if (i >= n) return false;
        char d = commandLine[i];
        if (d == '"') break;
        // Within double quotes a backslash quotes only these; before anything else it stays.
        if (d == '\\' && i + 1 < n) {
          char e = commandLine[i + 1];
          if (e == '"' || e == '\\' || e == '$' || e == '`') {
            word += e;
            i += 2;
            continue;
          }
          if (e == '\n') {
            i += 2;
            continue;
          }
        }
        word += d;
        ++i;
      }
      inWord = true;
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= n) {
        word += c;  // nothing left to quote: the backslash stands for itself
        ++i;
        inWord = true;
      } else if (commandLine[i + 1] == '\n') {
        i += 2;  // a continued line: no word of its own
      } else {
        word += commandLine[i + 1];
        i += 2;
        inWord = true;
      }
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

}  // namespace platform
