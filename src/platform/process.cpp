#include "platform/process.h"

#include <utility>

namespace platform {

namespace {

// Reads the word that starts at or after i, as a POSIX shell reads it; i ends just after it.
// found is false when only blanks (or continued lines) remain. False when the line ends inside
// a quote.
bool ReadWord(std::string_view commandLine, std::size_t& i, std::string& word, bool& found) {
  word.clear();
  found = false;  // a quote pair makes a word even when it holds nothing
  const std::size_t n = commandLine.size();
  while (i < n) {
    char c = commandLine[i];
    if (c == ' ' || c == '\t') {
      if (found) return true;
      ++i;
    } else if (c == '\'') {
      std::size_t close = commandLine.find('\'', i + 1);
      if (close == std::string_view::npos) return false;
      word.append(commandLine.substr(i + 1, close - i - 1));
      found = true;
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
      found = true;
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= n) {
        word += c;  // nothing left to quote: the backslash stands for itself
        ++i;
        found = true;
      } else if (commandLine[i + 1] == '\n') {
        i += 2;  // a continued line: no word of its own
      } else {
        word += commandLine[i + 1];
        i += 2;
        found = true;
      }
    } else {
      word += c;
      found = true;
      ++i;
    }
  }
  return true;
}

}  // namespace

void FailStart(StartFailure* failure, bool notFound, std::string reason, std::string program) {
  if (failure == nullptr) return;
  failure->notFound = notFound;
  failure->program = std::move(program);
  failure->reason = std::move(reason);
}

std::string FillMessageInserts(std::string_view text, const std::string& first) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) return {};
    const char next = text[++i];
    if (next == '0') return out;
    if (next == '%') {
      out += '%';
    } else if (next == 'n' || next == 'r' || next == 't') {
      out += ' ';  // the message goes on one line
    } else if (next == '.' || next == '!') {
      out += next;
    } else if (next == '1' && (i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9')) {
      out += first;
      // "%1!s!": the insert's printf format goes with it.
      if (i + 1 < text.size() && text[i + 1] == '!') {
        const std::size_t close = text.find('!', i + 2);
        if (close == std::string_view::npos) return {};
        i = close;
      }
    } else {
      return {};  // another insert, or a format the text does not give
    }
  }
  return out;
}

bool SplitCommandLine(std::string_view commandLine, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  std::string word;
  bool found = false;
  for (;;) {
    if (!ReadWord(commandLine, i, word, found)) return false;
    if (!found) return true;
    words.push_back(word);
  }
}

bool ReadFirstWord(std::string_view commandLine, std::string& word, std::size_t& length) {
  length = 0;
  bool found = false;
  if (!ReadWord(commandLine, length, word, found) || !found) {
    word.clear();
    length = 0;
    return false;
  }
  return true;
}

}  // namespace platform
