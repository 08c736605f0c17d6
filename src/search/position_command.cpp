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

// Reads word as a move on board and plays it; false when it is none there.
bool PlayMoveWord(std::string_view word, chess::Board& board, GameRecord& record) {
  // ReadMove reads a bounded prefix; a word longer than that is no move anyway.
  const std::string text(word.substr(0, 32));
  chess::Move move = board.ReadMove(text.c_str());
  if (move.IsEmpty() || !board.PlayMove(move)) return false;
  record.moves.push_back(move);
  return true;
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
      for (; next < count; ++next) PlayMoveWord(words[next], board, record);
    }
  }
}

void RememberPositionCommand(const std::string& line, const GameRecord& record,
                             const chess::Board& position, PositionMemo& memo) {
  memo.line.clear();
  const std::vector<std::string_view> words = platform::Tokens(line);
  std::size_t moves = 1;
  while (moves < words.size() && words[moves] != "moves") ++moves;
  // The first word after "fen" is the position, whatever it says.
  if (moves >= words.size() || words[moves - 1] == "fen") return;
  if (words.size() - moves - 1 != record.moves.size()) return;
  memo.line = line;
  memo.record = record;
  memo.position = position;
}

bool ContinuePositionCommand(const std::string& line, PositionMemo& memo, GameRecord& record) {
  const std::string& last = memo.line;
  if (last.empty() || line.size() <= last.size() || line.compare(0, last.size(), last) != 0 ||
      !platform::IsWhiteSpace(line[last.size()]))
    return false;
  GameRecord longer = memo.record;
  chess::Board board = memo.position;
  for (std::string_view word : platform::Tokens(std::string_view(line).substr(last.size())))
    if (!PlayMoveWord(word, board, longer)) return false;
  record = longer;
  memo.line = line;
  memo.record = std::move(longer);
  memo.position = board;
  return true;
}

void SearchControl::HandlePosition(const std::string& line) {
  if (ContinuePositionCommand(line, positionMemo_, state.guiGame)) return;
  ReadPositionCommand(line, state.guiGame);
  RememberPositionCommand(line, state.guiGame, state.guiPosition.Of(state.guiGame), positionMemo_);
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
