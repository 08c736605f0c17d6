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
// KQkq or "-" first, or rook files only (Shredder-FEN, X-FEN's inner rooks).
bool IsCastlingWord(std::string_view w) {
  if (w.empty()) return false;
  if (platform::CharInSet(w[0], "KQkq-")) return true;
  for (char c : w)
    if (!platform::CharInSet(c, "KQkqABCDEFGHabcdefgh")) return false;
  return true;
}
bool IsEpWord(std::string_view w) {
  return w == "-" || (w.size() >= 2 && platform::CharInSet(w[0], "abcdefgh") &&
                      platform::CharInSet(w[1], "36"));
}
bool IsNumberWord(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}

// Reads word as a move on board and plays it; false when it is none there.
bool PlayMoveWord(std::string_view word, chess::Board& board, GameRecord& record) {
  // ReadMove reads a bounded prefix: a word longer than that is no move.
  if (word.size() > 32) return false;
  const std::string text(word);
  chess::Move move = board.ReadMove(text.c_str());
  if (move.IsEmpty() || !board.PlayMove(move)) return false;
  record.moves.push_back(move);
  return true;
}

}  // namespace

chess::FenReading ReadPositionCommand(const std::string& line, GameRecord& record,
                                      bool chess960) {
  ClearGame(record);
  chess::FenReading reading;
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
          if (IsEpWord(word(next))) {
            fen.append(" ").append(word(next++));
            // The clock and the move number go on to the engine: its 50-move rule needs them.
            if (IsNumberWord(word(next))) {
              fen.append(" ").append(word(next++));
              if (IsNumberWord(word(next))) fen.append(" ").append(word(next++));
            }
          }
        }
      }
      reading = record.start.ReadFen(fen.c_str(), chess960);
    } else if (current == "startpos") {
      reading = record.start.ReadFen(chess::StartFen, chess960);
    } else if (current == "moves") {
      chess::Board board(record.start);
      // Every later word is a move. One that is not legal where it stands ends the game: the
      // moves after it were meant for another position.
      for (; next < count; ++next) {
        if (!PlayMoveWord(words[next], board, record)) {
          record.refusedAt = MoveCount(record) + 1;
          record.refusedMove = std::string(words[next]);
          return reading;
        }
      }
    }
  }
  return reading;
}

std::string RefusedPositionText(const GameRecord& record) {
  // The GUI's own word, made safe for one line and kept short.
  std::string move;
  for (char c : std::string_view(record.refusedMove).substr(0, 32))
    move.push_back(static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c);
  if (record.refusedMove.size() > 32) move += "...";
  return "info string position refused: move " + std::to_string(record.refusedAt) + ", " +
         move + ", is not legal where it stands; it is not searched (bestmove 0000)";
}

void RememberPositionCommand(const std::string& line, const GameRecord& record,
                             const chess::Board& position, PositionMemo& memo, bool chess960) {
  memo.line.clear();
  const std::vector<std::string_view> words = platform::Tokens(line);
  std::size_t moves = 1;
  while (moves < words.size() && words[moves] != "moves") ++moves;
  // The first word after "fen" is the position, whatever it says.
  if (moves >= words.size() || words[moves - 1] == "fen") return;
  if (words.size() - moves - 1 != record.moves.size()) return;
  memo.line = line;
  memo.chess960 = chess960;
  memo.record = record;
  memo.position = position;
}

bool ContinuePositionCommand(const std::string& line, PositionMemo& memo, GameRecord& record,
                             bool chess960) {
  const std::string& last = memo.line;
  // A game read under the other rules keeps them (its castling, its move text): read afresh.
  if (last.empty() || memo.chess960 != chess960 || line.size() <= last.size() ||
      line.compare(0, last.size(), last) != 0 || !platform::IsWhiteSpace(line[last.size()]))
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
  const bool chess960 = config_.settings.UCI_Chess960;
  if (ContinuePositionCommand(line, positionMemo_, state.guiGame, chess960)) return;
  const chess::FenReading reading = ReadPositionCommand(line, state.guiGame, chess960);
  if (!reading.droppedRights.empty())
    config_.io.log.Line("castling rights " + reading.droppedRights +
                            " dropped: the position has no king and rook for them",
                        core::TagAdapter);
  if (state.guiGame.refusedAt != 0) {
    config_.io.log.Line(RefusedPositionText(state.guiGame).substr(12), core::TagAdapter);
    config_.io.gui.Send(RefusedPositionText(state.guiGame));
  }
  RememberPositionCommand(line, state.guiGame, state.guiPosition.Of(state.guiGame), positionMemo_,
                          chess960);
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
  // The engine keeps the GUI's clock and move number only from a set-up of its own.
  if (gui.start.halfmoveClock != engine.start.halfmoveClock ||
      gui.start.fullmoveNumber != engine.start.fullmoveNumber)
    return result;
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
