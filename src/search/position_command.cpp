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
  return w == "-" ||
         (w.size() >= 2 && platform::CharInSet(w[0], "abcdefgh") && platform::CharInSet(w[1], "36"));
}
bool IsNumberWord(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (c < '0' || c > '9') return false;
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
        // ReadMove reads a bounded prefix; a word longer than that is no move anyway.
        const std::string text(words[next].substr(0, 32));
        chess::Move move = board.ReadMove(text.c_str());
        if (move.IsEmpty() || words[next].size() > 32 || !board.PlayMove(move)) {
          record.refusedAt = MoveCount(record) + 1;
          record.refusedMove = std::string(words[next]);
          return reading;
        }
        record.moves.push_back(move);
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

void SearchControl::HandlePosition(const std::string& line) {
  const chess::FenReading reading =
      ReadPositionCommand(line, state.guiGame, config_.settings.UCI_Chess960);
  if (!reading.droppedRights.empty())
    config_.io.log.Line("castling rights " + reading.droppedRights +
                            " dropped: the position has no king and rook for them",
                        core::TagAdapter);
  if (state.guiGame.refusedAt != 0) {
    config_.io.log.Line(RefusedPositionText(state.guiGame).substr(12), core::TagAdapter);
    config_.io.gui.Send(RefusedPositionText(state.guiGame));
  }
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
