// An engine that ends while the adapter still needs it, and the words that say why: the GUI, the
// runner's log (standard error) and the exit code all learn it.
#include <cstdio>

#include "chess/board.h"
#include "engine/engine_link.h"
#include "platform/text.h"

namespace engine {

namespace {

// Enough of a last line to tell the user what went wrong, not a whole screen of it.
constexpr std::size_t MaxLastWords = 200;

bool StartsWithWord(std::string_view line, std::string_view word) {
  return line.starts_with(word) &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t' ||
          line[word.size()] == '(' || line[word.size()] == ':');
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t limit) {
  std::string out(text.substr(0, limit));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  if (text.size() > limit) out += "...";
  return out;
}

bool IsLastWordsLine(std::string_view line) {
  return StartsWithWord(line, "telluser") || StartsWithWord(line, "tellusererror") ||
         StartsWithWord(line, "Error");
}

std::string WithLastWords(std::string why, const std::string& lastWords) {
  if (!lastWords.empty()) why += "; its last words: " + lastWords;
  return why;
}

std::string IllegalMoveReason(std::string_view line, const chess::Board& position) {
  char fen[chess::FenBufferSize];
  // The FEN as the GUI writes it: a Chess960 game's castling rights by rook file.
  return "its move \"" + PrintableText(line, MaxLastWords) + "\" is illegal in " +
         position.WriteFen(fen, position.chess960 ? chess::FenCastling::Shredder
                                                  : chess::FenCastling::XFen);
}

void EngineLink::NoteLastWords(std::string_view line) {
  if (IsLastWordsLine(line)) lastWords_ = PrintableText(line, MaxLastWords);
}

void EngineLink::ReportFailure(const std::string& why) {
  failure_ = why;
  config_.io.gui.Send("info string Kolvex: " + why);
  const std::string line = "Kolvex: " + why + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void EngineLink::EngineLost() {
  const std::string why =
      WithLastWords("the engine ended while still in use: " + commandLine_, lastWords_);
  config_.io.log.Line("Engine lost: " + why, core::TagEngineNote);
  // The GUI hears why first, then the answer it still waits for where UCI lets one go now.
  ReportFailure(why);
  // Nothing more goes to it: not "?", not a ping for an answer it still owes.
  search_.state.searchState = search::SearchState::Idle;
  search_.AnswerForEngine("it has ended");
}

}  // namespace engine
