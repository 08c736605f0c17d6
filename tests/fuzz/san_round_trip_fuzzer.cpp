// Every legal move, written in SAN (with and without "=" before a promotion letter) and in
// coordinates, reads back as the same move, in any position a game can reach: from a fuzzed
// FEN or a known position, then a fuzzed sequence of legal moves.
//
// Input: a byte of mode (bit 1: a FEN, bit 2: Chess960's rules); in FEN mode the FEN up to the
// first line feed, else a byte choosing a known position (in Chess960 two, choosing a start
// position); then one byte per move, choosing among the legal moves.
#include <string>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/chess960_positions.h"
#include "support.h"

namespace {

constexpr int MaxPlies = 16;

int CountPieces(const chess::Board& board, std::int32_t code) {
  int count = 0;
  for (int square = 0; square < 128; ++square)
    if (chess::OnBoard(square) && board.squares[square] == code) ++count;
  return count;
}

// A position a game can have: one king a side, no pawn on a first or last rank, the side that
// has just moved not in check. An en-passant square no double step can have made is dropped.
bool MakeGameLike(chess::Board& board) {
  if (CountPieces(board, chess::WhiteKing) != 1 || CountPieces(board, chess::BlackKing) != 1)
    return false;
  for (int file = 0; file < 8; ++file)
    for (int rank : {0, 7})
      if (chess::TypeOf(board.squares[rank * 16 + file]) == chess::Pawn) return false;
  chess::MoveGenerator generator;
  if (generator.InCheck(board, board.sideToMove == chess::White ? chess::Black : chess::White))
    return false;
  const int ep = board.epSquare;
  if (chess::OnBoard(ep)) {
    const bool white = board.sideToMove == chess::White;
    const int pawn = white ? ep - 16 : ep + 16;    // where the pawn that stepped stands
    const int origin = white ? ep + 16 : ep - 16;  // where it came from
    const bool plausible = (ep >> 4) == (white ? 5 : 2) &&
                           board.squares[pawn] == (white ? chess::BlackPawn : chess::WhitePawn) &&
                           board.squares[ep] == chess::Empty &&
                           board.squares[origin] == chess::Empty;
    if (!plausible) board.epSquare = chess::NoSquare;
  }
  return true;
}

std::string Describe(const chess::Board& board, const chess::Move& move, const char* text) {
  char fen[chess::FenBufferSize];
  char coordinates[chess::CoordinateBufferSize];
  return std::string(board.chess960 ? "Chess960 " : "") + board.WriteFen(fen) + ": " +
         board.WriteCoordinates(move, coordinates) + " as '" + text + "'";
}

void CheckReadsBack(const chess::Board& board, const chess::Move& move, const char* text) {
  const chess::Move read = board.ReadMove(text);
  fuzz::Check(!read.IsEmpty() && chess::SameMove(read, move) && read.flags == move.flags,
              "a written move reads back as the same move", Describe(board, move, text));
}

void CheckPosition(const chess::Board& board) {
  chess::Board work = board;
  chess::MoveGenerator generator;
  chess::MoveList legal;
  generator.GenerateLegal(work, legal);
  for (int i = 0; i < legal.count; ++i) {
    const chess::Move& move = legal.moves[i];
    char coordinates[chess::CoordinateBufferSize];
    CheckReadsBack(board, move, board.WriteCoordinates(move, coordinates));
    if (board.chess960 && (move.flags & chess::Castle)) {
      // The king to its square reads as castling where no king step goes there.
      const chess::CastleSquares castle = chess::CastleOf(move);
      const int distance = (castle.kingTo & 15) - (castle.kingFrom & 15);
      if (distance != 1 && distance != -1)
        CheckReadsBack(board, move,
                       chess::MoveToCoordinates(move, coordinates,
                                                chess::CastlingText::KingToSquare));
    }
    for (int style : {0, 1, 2}) {
      chess::Move written = move;
      char text[chess::MoveTextBufferSize];
      board.WriteMove(written, text, style);
      fuzz::Check(text[0] != '\0' && chess::SameMove(written, move), "a legal move is written",
                  Describe(board, move, text));
      CheckReadsBack(board, move, text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  chess::Board board;
  std::size_t at = 1;
  const bool chess960 = (data[0] & 2) != 0;
  if (data[0] & 1) {
    std::string fen;
    while (at < size && data[at] != '\n') fen.push_back(static_cast<char>(data[at++]));
    ++at;
    board.ReadFen(fen.c_str(), chess960);
    if (!MakeGameLike(board)) return 0;
  } else if (chess960) {
    if (size < 3) return 0;
    const int number = (data[1] * 256 + data[2]) % 960;
    at = 3;
    board.ReadFen(chess::test::Chess960StartFen(number).c_str(), true);
  } else {
    board.ReadFen(fuzz::Positions[data[at++] % fuzz::PositionCount]);
  }

  chess::MoveGenerator generator;
  for (int ply = 0;; ++ply) {
    CheckPosition(board);
    if (ply == MaxPlies || at >= size) break;
    chess::Board work = board;
    chess::MoveList legal;
    generator.GenerateLegal(work, legal);
    if (legal.count == 0) break;
    chess::Move move = legal.moves[data[at++] % legal.count];
    fuzz::Check(board.PlayMove(move), "a legal move plays");
  }
  return 0;
}
