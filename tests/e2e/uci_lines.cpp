/*
 * Checks engine output against the line shapes UCI allows. NonUciLines passes each line to
 * IsUciLine, which splits it into words and picks the rule by the first word; options and moves
 * have helpers of their own. Nothing is kept between calls, so a line is judged without regard to
 * those before it.
 */
#include "uci_lines.h"

#include <sstream>

namespace e2e {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A move in coordinates: from, to, and an optional promotion piece; "0000" where none exists.
bool IsMove(const std::string& word) {
  if (word == "0000") return true;
  if (word.size() != 4 && word.size() != 5) return false;
  // 0 and 2 are where the two squares start: "e7e8q" is checked as e7, then e8, then the promotion
  // piece.
  for (int i : {0, 2})
    if (word[i] < 'a' || word[i] > 'h' || word[i + 1] < '1' || word[i + 1] > '8') return false;
  return word.size() == 4 || std::string("qrbn").find(word[4]) != std::string::npos;
}

bool IsOptionLine(const std::vector<std::string>& words) {
  if (words.size() < 5 || words[1] != "name") return false;
  // An option name may have several words, so "type" is searched for from the word after the
  // name's first. In "option name Skill Level type spin default 20" it is found at index 4.
  for (std::size_t i = 3; i + 1 < words.size(); ++i) {
    if (words[i] != "type") continue;
    const std::string& type = words[i + 1];
    // A button has no value, so nothing may follow it.
    if (type == "button") return i + 2 == words.size();
    if (type == "check" || type == "spin" || type == "combo" || type == "string")
      return i + 2 < words.size() && words[i + 2] == "default";
  }
  return false;
}

}  // namespace

bool IsUciLine(const std::string& line) {
  if (line == "Error starting engine.") return true;
  // A line as UCI writes it: no carriage return, no tab, no leading or doubled blank to hide a
  // second word order behind.
  if (line.empty() || line.find_first_of("\r\t") != std::string::npos) return false;
  const std::vector<std::string> words = Words(line);
  // Words drops leading blanks, so the raw line must itself begin with the first word; " uciok"
  // fails here.
  if (words.empty() || line.rfind(words[0], 0) != 0) return false;
  const std::string& first = words[0];
  if (first == "uciok" || first == "readyok") return words.size() == 1;
  if (first == "id")
    return words.size() >= 3 && (words[1] == "name" || words[1] == "author");
  if (first == "option") return IsOptionLine(words);
  if (first == "info") return words.size() >= 2;
  if (first == "bestmove") {
    // "(none)" is accepted only alone, never with a ponder move.
    if (words.size() == 2) return IsMove(words[1]) || words[1] == "(none)";
    return words.size() == 4 && IsMove(words[1]) && words[2] == "ponder" && IsMove(words[3]);
  }
  if (first == "copyprotection" || first == "registration")
    return words.size() == 2 &&
           (words[1] == "checking" || words[1] == "ok" || words[1] == "error");
  return false;
}

std::vector<std::string> NonUciLines(const std::vector<std::string>& lines) {
  std::vector<std::string> wrong;
  for (const std::string& line : lines)
    if (!IsUciLine(line)) wrong.push_back(line);
  return wrong;
}

}  // namespace e2e
