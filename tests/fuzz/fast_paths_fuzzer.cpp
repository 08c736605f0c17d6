// The hot paths against the plain algorithms they stand for. ReadMove, which generates only
// the pieces a text can mean and tests legality last, finds what filtering the whole legal
// list finds, on any position. The engine position, kept from one line to the next, is the
// one rebuilt from the start of the engine's game, however the game record changes.
//
// Input: a FEN up to the first line feed, a move text up to the next, then operations on the
// engine's game record, two bytes each.
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/move_text.h"
#include "core/adapter_state.h"
#include "engine/engine_position.h"
#include "search/game_record.h"
#include "search/search_state.h"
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
  chess::Move none;
  if (wanted.status != chess::Found) {
    none.status = wanted.status;
    return none;
  }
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
  if (found != 1) {
    none.status = chess::NotFound;
    return none;
  }
  result.status = chess::Found;
  return result;
}

void CheckReadMove(const chess::Board& position, const std::string& text) {
  const chess::Move fast = position.ReadMove(text.c_str());
  const chess::Move plain = PlainReadMove(position, text);
  char fen[chess::FenBufferSize];
  fuzz::Check(fast.status == plain.status && chess::SameMove(fast, plain) &&
                  fast.flags == plain.flags && fast.captured == plain.captured,
              "ReadMove finds what the whole legal list gives",
              std::string(position.WriteFen(fen)) + " text '" + text + "'");
}

// One change to the record, as the search start and the engine output make them: a move
// added, moves taken back, a new game, a move replaced, or an entry that does not play.
void Change(search::GameRecord& game, int op, int arg) {
  const int count = search::MoveCount(game);
  switch (op % 5) {
    case 0:
      if (count < search::MaxGameMoves) {
        chess::Move move = fuzz::LegalMove(search::CurrentPosition(game), arg);
        if (!move.IsEmpty()) game.moves[count] = move;
      }
      break;
    case 1:
      for (int i = 0; i < arg % 4 && i < count; ++i) game.moves[count - 1 - i].Clear();
      break;
    case 2:
      search::ClearGame(game);
      game.start.ReadFen(fuzz::Positions[arg % fuzz::PositionCount]);
      break;
    case 3:
      if (count > 0) {
        const int at = arg % count;
        for (int i = at; i < count; ++i) game.moves[i].Clear();
        search::GameRecord before = game;
        chess::Move move = fuzz::LegalMove(search::CurrentPosition(before), arg / 3 + 1);
        if (!move.IsEmpty()) game.moves[at] = move;
      }
      break;
    case 4:
      if (count < search::MaxGameMoves) {
        chess::Move odd;
        odd.from = arg & 0x77;
        odd.to = (arg * 7 + 1) & 0x77;
        if (!odd.IsEmpty()) game.moves[count] = odd;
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

  core::StateGuard guard(core::StateLock());
  search::GameRecord& game = search::State.engineGame;
  search::ClearGame(game);
  game.start.ReadFen(chess::StartFen);
  for (; at + 1 < size; at += 2) {
    Change(game, data[at], data[at + 1]);
    const chess::Board& kept = engine::EnginePosition();
    const chess::Board rebuilt = search::CurrentPosition(game);
    char fen[chess::FenBufferSize];
    fuzz::Check(kept.Compare(rebuilt) == 0 && kept.halfmoveClock == rebuilt.halfmoveClock,
                "the kept engine position is the rebuilt one", rebuilt.WriteFen(fen));
  }
  return 0;
}
