// FEN reading, in standard chess's rules and in Chess960's: any text gives a position that writes
// back as FEN (X-FEN and Shredder-FEN) and reads again as the same position, and the move
// generator copes with whatever position came out: every generated move is made and taken back
// without a trace, and with no more than one king a side (where the first king is the king) the
// legal list and PlayMove agree.
#include <cstring>
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "support.h"

namespace {

bool AtMostOneKingEach(const chess::Board& board) {
  int white = 0, black = 0;
  for (int square = 0; square < 128; ++square) {
    if (!chess::OnBoard(square)) continue;
    white += board.squares[square] == chess::WhiteKing;
    black += board.squares[square] == chess::BlackKing;
  }
  return white <= 1 && black <= 1;
}

void CheckPosition(const std::string& text, bool chess960) {
  chess::Board board;
  board.ReadFen(text.c_str(), chess960);

  char fen[chess::FenBufferSize];
  board.WriteFen(fen);
  fuzz::Check(std::strlen(fen) < chess::FenBufferSize, "FEN fits its buffer", fen);
  chess::Board again;
  fuzz::Check(again.ReadFen(fen, chess960).droppedRights.empty(),
              "written FEN holds only rights that hold", fen);
  fuzz::Check(again.Compare(board) == 0, "written FEN reads back as the same position", fen);
  char fen2[chess::FenBufferSize];
  fuzz::Check(std::strcmp(again.WriteFen(fen2), fen) == 0, "FEN writes the same twice", fen);
  chess::Board shredder;
  shredder.ReadFen(board.WriteFen(fen2, chess::FenCastling::Shredder), chess960);
  fuzz::Check(shredder.Compare(board) == 0, "Shredder-FEN reads back as the same position", fen2);

  const bool kingsAgree = AtMostOneKingEach(board);
  chess::MoveGenerator generator;
  chess::MoveList list;
  generator.GenerateLegal(board, list);
  fuzz::Check(board.Compare(again) == 0, "generation leaves the board as it was", fen);
  for (int i = 0; i < list.count; ++i) {
    chess::Move move = list.moves[i];
    fuzz::Check(chess::OnBoard(move.from) && chess::OnBoard(move.to), "moves stay on the board",
                fen);
    chess::Board work = board;
    generator.MakeMove(work, move);
    generator.UnmakeMove(work, move);
    fuzz::Check(work.Compare(board) == 0 && work.halfmoveClock == board.halfmoveClock &&
                    work.fullmoveNumber == board.fullmoveNumber,
                "make and take back restore the position", fen);
    if (!kingsAgree) continue;
    chess::Board played = board;
    chess::Move copy = list.moves[i];
    fuzz::Check(played.PlayMove(copy), "a legal move plays", fen);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckPosition(text, false);
  CheckPosition(text, true);
  return 0;
}
