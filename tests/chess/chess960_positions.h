// Chess960 positions for the tests: the 960 start positions by Scharnagl's number, and positions
// reached from them by seeded random legal moves.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"

namespace chess::test {

// The back rank of start position number (0 to 959; 518 is RNBQKBNR), White's letters.
inline std::string Chess960BackRank(int number) {
  static const char* const knights[10] = {"NN---", "N-N--", "N--N-", "N---N", "-NN--",
                                          "-N-N-", "-N--N", "--NN-", "--N-N", "---NN"};
  std::string rank(8, ' ');
  auto nthEmpty = [&rank](int n) {
    for (int i = 0; i < 8; ++i)
      if (rank[i] == ' ' && n-- == 0) return i;
    return -1;
  };
  rank[2 * (number % 4) + 1] = 'B';
  number /= 4;
  rank[2 * (number % 4)] = 'B';
  number /= 4;
  rank[nthEmpty(number % 6)] = 'Q';
  number /= 6;
  int empty = 0;
  for (int i = 0; i < 8; ++i) {
    if (rank[i] != ' ') continue;
    if (knights[number][empty++] == 'N') rank[i] = 'N';
  }
  const char rest[] = "RKR";
  for (int i = 0, n = 0; i < 8; ++i)
    if (rank[i] == ' ') rank[i] = rest[n++];
  return rank;
}

// Start position number in X-FEN ("KQkq": its rooks are each wing's only one).
inline std::string Chess960StartFen(int number) {
  const std::string white = Chess960BackRank(number);
  std::string black = white;
  for (char& c : black) c = static_cast<char>(c - 'A' + 'a');
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w KQkq - 0 1";
}

// count positions, each reached by up to maxPlies random legal moves from a random start
// position (fewer when the game ends), in Chess960's rules; the same seed gives the same list.
// Pieces leave their back ranks, kings and rooks mostly stay, and castling is taken now and then when it
// can be: many positions keep their rights with the squares between king and rook empty.
inline std::vector<Board> RandomChess960Positions(unsigned seed, int count, int maxPlies = 40) {
  std::mt19937 random(seed);
  std::vector<Board> positions;
  MoveGenerator generator;
  while (static_cast<int>(positions.size()) < count) {
    Board board;
    board.ReadFen(Chess960StartFen(static_cast<int>(random() % 960)).c_str(), true);
    const int plies = static_cast<int>(random() % static_cast<unsigned>(maxPlies + 1));
    for (int ply = 0; ply < plies; ++ply) {
      MoveList legal;
      generator.GenerateLegal(board, legal);
      if (legal.count == 0) break;
      // Half of the moves bring a piece off its back rank (not king or rook): back ranks open
      // up. Otherwise any move, kings and rooks less likely. A third of the time castling goes first.
      const int backRank = board.sideToMove == White ? 0 : 7;
      std::vector<int> developing;
      for (int i = 0; i < legal.count; ++i) {
        const Move& move = legal.moves[i];
        const std::int32_t type = TypeOf(board.squares[move.from]);
        if ((move.from >> 4) == backRank && type != King && type != Rook && type != Pawn)
          developing.push_back(i);
      }
      int chosen = static_cast<int>(random() % static_cast<unsigned>(legal.count));
      if (!developing.empty() && random() % 2 == 0) {
        chosen = developing[random() % developing.size()];
      } else {
        for (int tries = 0; tries < 3; ++tries) {
          const std::int32_t type = TypeOf(board.squares[legal.moves[chosen].from]);
          if ((type != King && type != Rook) || (legal.moves[chosen].flags & Castle)) break;
          chosen = static_cast<int>(random() % static_cast<unsigned>(legal.count));
        }
      }
      for (int i = 0; i < legal.count; ++i)
        if ((legal.moves[i].flags & Castle) && random() % 3 == 0) chosen = i;
      generator.MakeMove(board, legal.moves[chosen]);
    }
    positions.push_back(board);
  }
  return positions;
}

}  // namespace chess::test
