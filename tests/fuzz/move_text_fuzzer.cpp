// Move text on a handful of positions: whatever the text, ReadMove gives the empty move or
// one legal move of the position, complete with its flags, that plays.
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/move_text.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  chess::Board position;
  position.ReadFen(fuzz::Positions[data[0] % fuzz::PositionCount]);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const chess::Move move = position.ReadMove(text.c_str());
  if (move.IsEmpty()) {
    const chess::Move none;
    fuzz::Check(move.from == none.from && move.flags == none.flags &&
                    move.promotion == none.promotion && move.captured == none.captured &&
                    move.savedCastling == none.savedCastling &&
                    move.savedEpSquare == none.savedEpSquare &&
                    move.savedHalfmoveClock == none.savedHalfmoveClock,
                "no move read is the cleared move", text);
  } else {
    chess::Board board = position;
    chess::MoveGenerator generator;
    chess::MoveList legal;
    generator.GenerateLegal(board, legal);
    const int index = legal.Find(move);
    fuzz::Check(index < legal.count, "the move read is legal", text);
    const chess::Move& listed = legal.moves[index];
    fuzz::Check(listed.flags == move.flags && listed.promotion == move.promotion &&
                    listed.captured == move.captured,
                "the move read is complete", text);
    chess::Move copy = move;
    fuzz::Check(board.PlayMove(copy), "the move read plays", text);
  }

  // Castling spellings are mended in place in any text, however long, letter for letter.
  std::string work = text;
  chess::SpellCastling(work.data());
  fuzz::Check(std::string(work.c_str()).size() == std::string(text.c_str()).size(),
              "spelling castling keeps the length", text);
  return 0;
}
