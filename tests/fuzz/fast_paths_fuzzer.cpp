// The hot paths against the plain algorithms they stand for. ReadMove, which generates only
// the pieces a text can mean and tests legality last, finds what filtering the whole legal
// list finds, on any position. The engine position, kept from one line to the next, is the
// one rebuilt from the start of the engine's game, however the game record changes. A
// "position" line that continues the last one gives the game reading it afresh gives. A
// thinking line read with the memo of the variations before it reads as it does alone.
//
// Input: a FEN up to the first line feed, a move text up to the next (also the variation of the
// thinking lines), then changes to the engine's game, two bytes each.
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/move_text.h"
#include "engine/thinking.h"
#include "search/game_record.h"
#include "search/position_cache.h"
#include "search/position_command.h"
#include "support.h"

namespace {

std::string TakeLine(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  std::string line;
  while (at < size && data[at] != '\n') line.push_back(static_cast<char>(data[at++]));
  ++at;
  return line;
}

chess::Move PlainReadMove(const chess::Board& position, const std::string& text) {
  const chess::MoveDescription wanted = chess::DescribeMoveText(position, text.c_str());
  if (wanted.status != chess::Found) return chess::Move();
  chess::Board board = position;
  chess::MoveGenerator generator;
  chess::MoveList legal;
  generator.GenerateLegal(board, legal);
  int found = 0;
  chess::Move result;
  for (int i = 0; i < legal.count; ++i) {
    if (!chess::FitsDescription(position, legal.moves[i], wanted)) continue;
    result = legal.moves[i];
    ++found;
  }
  return found == 1 ? result : chess::Move();
}

void CheckReadMove(const chess::Board& position, const std::string& text) {
  const chess::Move fast = position.ReadMove(text.c_str());
  const chess::Move plain = PlainReadMove(position, text);
  char fen[chess::FenBufferSize];
  fuzz::Check(
      chess::SameMove(fast, plain) && fast.flags == plain.flags && fast.captured == plain.captured,
      "ReadMove finds what the whole legal list gives",
      std::string(position.WriteFen(fen)) + " text '" + text + "'");
}

constexpr std::size_t MaxMoves = 300;

// One change to the game, as the search start and the engine output make them: a move
// added, moves taken back, a new game, or a move replaced (and those after it dropped).
void Change(fuzz::GameText& game, int op, int arg) {
  switch (op % 4) {
    case 0:
      if (game.moves.size() < MaxMoves) {
        const chess::Move move = fuzz::LegalMove(game.Position(), arg);
        if (!move.IsEmpty()) game.moves.push_back(fuzz::Coordinates(move));
      }
      break;
    case 1:
      for (int i = 0; i < arg % 4 && !game.moves.empty(); ++i) game.moves.pop_back();
      break;
    case 2:
      game = {fuzz::Positions[arg % fuzz::PositionCount], {}};
      break;
    case 3:
      if (!game.moves.empty()) {
        game.moves.resize(static_cast<std::size_t>(arg) % game.moves.size());
        const chess::Move move = fuzz::LegalMove(game.Position(), arg / 3 + 1);
        if (!move.IsEmpty()) game.moves.push_back(fuzz::Coordinates(move));
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  chess::Board position;
  position.ReadFen(TakeLine(data, size, at).c_str());
  CheckReadMove(position, TakeLine(data, size, at));

  const std::string variation = TakeLine(data, size, at);

  search::PositionCache cache;
  search::PositionMemo memo;
  engine::VariationMemo variations;
  engine::ThinkingContext context;
  context.searchState = search::SearchState::Thinking;
  engine::ThinkingResult memoised;
  fuzz::GameText game{chess::StartFen, {}};
  search::GameRecord engineGame = game.Record();
  for (; at + 1 < size; at += 2) {
    Change(game, data[at], data[at + 1]);
    engineGame = game.Record();
    const chess::Board& kept = cache.Of(engineGame);
    const chess::Board rebuilt = search::CurrentPosition(engineGame);
    char fen[chess::FenBufferSize];
    fuzz::Check(kept.Compare(rebuilt) == 0 && kept.halfmoveClock == rebuilt.halfmoveClock,
                "the kept engine position is the rebuilt one", rebuilt.WriteFen(fen));

    // The game as the GUI sends it, now and then with the variation's words as further moves.
    std::string command = "position fen " + game.fen + " moves";
    for (const std::string& move : game.moves) command += " " + move;
    if (data[at] & 16) command += " " + variation;
    search::GameRecord continued, afresh;
    search::ReadPositionCommand(command, afresh);
    if (!search::ContinuePositionCommand(command, memo, continued)) {
      search::ReadPositionCommand(command, continued);
      search::RememberPositionCommand(command, continued, search::CurrentPosition(continued), memo);
    }
    bool same = continued.start.Compare(afresh.start) == 0 &&
                continued.moves.size() == afresh.moves.size();
    for (std::size_t i = 0; same && i < afresh.moves.size(); ++i)
      same = chess::SameMove(continued.moves[i], afresh.moves[i]) &&
             continued.moves[i].flags == afresh.moves[i].flags;
    fuzz::Check(same, "a continued position line gives the game read afresh", command);

    const std::string line = "5 10 100 1000 " + variation;
    const engine::ThinkingResult fresh = engine::TranslateThinking(line, kept, context);
    engine::TranslateThinking(line, kept, context, memoised, &variations);
    fuzz::Check(memoised.info == fresh.info && memoised.pvMoves == fresh.pvMoves &&
                    (fresh.pvMoves < 1 || chess::SameMove(memoised.pvFirst, fresh.pvFirst)) &&
                    (fresh.pvMoves < 2 || chess::SameMove(memoised.pvSecond, fresh.pvSecond)),
                "a thinking line reads with the memo as alone", line + " -> " + fresh.info);
  }
  return 0;
}
