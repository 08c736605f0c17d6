// Seeded random positions for the chess tests: positions of random games from rich starts, and
// random placements with many like pieces, checks, pins, promotions and en passant.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"

namespace chess::test {

// Random placements: one king each (sometimes none, sometimes two), a handful to a crowd of
// other pieces, rights and an en-passant square where the board allows them.
inline std::string RandomPlacement(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  char board[64];
  for (char& square : board) square = '.';
  auto place = [&](char piece, bool pawn) {
    for (int tries = 0; tries < 100; ++tries) {
      const int square = pawn ? 8 + pick(48) : pick(64);
      if (board[square] == '.') {
        board[square] = piece;
        return;
      }
    }
  };
  const int kings = pick(20) == 0 ? pick(3) : 1;  // now and then none or two
  for (int i = 0; i < kings; ++i) {
    place('K', false);
    place('k', false);
  }
  // Knights, rooks and queens are favoured: they are the pieces that share destinations.
  const char pieces[] = "PPPPNNNBBRRRQQpppppnnnbbrrrqq";
  const int count = 2 + pick(pick(3) == 0 ? 28 : 12);
  for (int i = 0; i < count; ++i) {
    const char piece = pieces[pick(sizeof pieces - 1)];
    place(piece, piece == 'P' || piece == 'p');
  }
  // Home squares filled now and then, so that castling rights count.
  if (pick(3) == 0 && board[4] == '.') board[4] = 'K';
  if (pick(3) == 0 && board[7] == '.') board[7] = 'R';
  if (pick(3) == 0 && board[0] == '.') board[0] = 'R';
  if (pick(3) == 0 && board[60] == '.') board[60] = 'k';
  if (pick(3) == 0 && board[63] == '.') board[63] = 'r';
  if (pick(3) == 0 && board[56] == '.') board[56] = 'r';

  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = board[rank * 8 + file];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (rank > 0) fen += '/';
  }
  const bool black = pick(2) == 1;
  fen += black ? " b KQkq " : " w KQkq ";
  // An en-passant square behind a pawn that could just have made its double step.
  std::string ep = "-";
  for (int file = 0; file < 8 && ep == "-"; ++file) {
    const int pawnSquare = black ? 3 * 8 + file : 4 * 8 + file;
    const char pawn = black ? 'P' : 'p';
    if (board[pawnSquare] == pawn && pick(2) == 0) {
      ep = std::string(1, static_cast<char>('a' + file)) + (black ? "3" : "6");
    }
  }
  return fen + ep + " 0 1";
}

// count positions: random games from a few starts (a position every few plies) and random
// placements, about half each.
inline std::vector<std::string> RandomPositions(unsigned seed, int count) {
  const char* starts[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
  };
  std::mt19937 random(seed);
  std::vector<std::string> fens;
  MoveGenerator generator;
  while (static_cast<int>(fens.size()) < count) {
    if (random() % 2 == 0) {
      fens.push_back(RandomPlacement(random));
      continue;
    }
    Board board;
    board.ReadFen(starts[random() % (sizeof starts / sizeof starts[0])]);
    const int plies = 1 + static_cast<int>(random() % 80);
    for (int ply = 0; ply < plies; ++ply) {
      MoveList list;
      generator.GenerateLegal(board, list);
      if (list.count == 0) break;
      generator.MakeMove(board, list.moves[random() % static_cast<unsigned>(list.count)]);
    }
    char fen[FenBufferSize];
    fens.push_back(board.WriteFen(fen));
  }
  return fens;
}

}  // namespace chess::test
