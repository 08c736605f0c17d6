#include "search/position_command.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "search/search_control.h"

namespace search {

namespace {

bool IsSideWord(std::string_view w) {
  return w == "b" || w == "w";
}
bool IsCastlingWord(std::string_view w) {
  return !w.empty() && platform::CharInSet(w[0], "KQkq-");
}
bool IsEpWord(std::string_view w) {
  return w.size() >= 2 && platform::CharInSet(w[0], "abcdefgh") && platform::CharInSet(w[1], "36");
}

}  // namespace

void ReadPositionCommand(const std::string& line, GameRecord& record) {
  ClearGame(record);
  const std::vector<std::string_view> words = platform::Tokens(line);
  const std::size_t count = words.size();
  auto word = [&](std::size_t i) { return i < count ? words[i] : std::string_view(); };

  // words[0] is "position"; next is the index of the next word to read.
  std::size_t next = 1;
  while (next < count) {
    const std::string_view current = words[next++];
    if (current == "fen") {
      // Each field is taken only while the one before it was.
      std::string fen(word(next++));
      if (IsSideWord(word(next))) {
        fen.append(" ").append(word(next++));
        if (IsCastlingWord(word(next))) {
          fen.append(" ").append(word(next++));
          if (IsEpWord(word(next))) fen.append(" ").append(word(next++));
        }
      }
      record.start.ReadFen(fen.c_str());
    } else if (current == "startpos") {
      record.start.ReadFen(chess::StartFen);
    } else if (current == "moves") {
      chess::Board board(record.start);
      // Every later word is a move.
      for (; next < count; ++next) {
        // ReadMove reads a bounded prefix; a word longer than that is no move anyway.
        const std::string text(words[next].substr(0, 32));
        chess::Move move = board.ReadMove(text.c_str());
        if (!move.IsEmpty() && board.PlayMove(move)) record.moves.push_back(move);
      }
    }
  }
}

void SearchControl::HandlePosition(const std::string& line) {
  ReadPositionCommand(line, state.guiGame);
}

namespace {

bool FirstMovesAgree(const GameRecord& a, const GameRecord& b, int n) {
  for (int i = 0; i < n; ++i)
    if (!chess::SameMove(a.moves[i], b.moves[i])) return false;
  return true;
}

}  // namespace

MatchResult MatchGames(const GameRecord& gui, const GameRecord& engine, bool allowTakeBack) {
  MatchResult result;
  if (gui.start.Compare(engine.start) != 0) return result;
  const int g = MoveCount(gui);
  const int e = MoveCount(engine);
  if (g > e) {
    if (e >= 1 && FirstMovesAgree(gui, engine, e)) {
      result.kind = MatchResult::Continue;
      result.continueFrom = e;
    }
    return result;
  }
  // A take-back that leaves no common move is a new game (undoing before "new" is useless).
  if (!allowTakeBack || g < 1 || !FirstMovesAgree(gui, engine, g)) return result;
  result.takeBack = e - g;
  result.kind = result.takeBack > 0 ? MatchResult::TakeBack : MatchResult::Continue;
  result.continueFrom = g;
  return result;
}

}  // namespace search
