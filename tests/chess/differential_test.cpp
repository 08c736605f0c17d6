// The fast paths of the chess core against the plain algorithm, on many random positions:
// legal lists, attacks and kings, playing moves, reading every form of move text, writing SAN.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"
#include "chess/move_text.h"
#include "chess960_positions.h"
#include "perft_util.h"
#include "plain_chess.h"
#include "random_positions.h"

namespace chess {
namespace {

// A FEN, in Chess960's rules when it begins with "960 ".
Board FromFen(const std::string& fen) {
  Board board;
  if (fen.rfind("960 ", 0) == 0) {
    board.ReadFen(fen.c_str() + 4, true);
  } else {
    board.ReadFen(fen.c_str());
  }
  return board;
}

// Random positions, and the ones the fast paths treat apart: no king, two kings, more
// pseudo-legal moves than a list holds.
std::vector<std::string> Positions() {
  std::vector<std::string> fens = test::RandomPositions(2024, test::QuickRun()       ? 150
                                                              : test::SanitizedBuild ? 400
                                                                                     : 1200);
  std::ifstream file(KOLVEX_TEST_DATA_DIR "/chess_perft_positions.txt");
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line[0] != '#') fens.push_back(line);
  }
  fens.push_back("4k3/8/8/8/8/8/3r4/R7 w - - 0 1");
  fens.push_back("4k3/8/8/8/8/8/8/KR2K2R w K - 0 1");
  fens.push_back("k6k/8/8/3K4/8/8/8/K7 b - - 0 1");
  fens.push_back("nQQQk1r1/1Q2QPQP/Q6Q/Q4Q1Q/Q6Q/Q3Q2r/Q6Q/BQQQKQQQ w - - 0 1");
  fens.push_back("nQQQk1r1/1Q2QPQP/Q6Q/Q4Q1Q/Q6Q/Q3Q2r/Q6Q/BQQQKQQQ b - - 0 1");
  // Chess960: random games, and the hand-made positions of each kind of castling.
  for (const Board& board : test::RandomChess960Positions(
           2025, test::QuickRun() ? 50 : test::SanitizedBuild ? 150 : 400)) {
    char fen[FenBufferSize];
    fens.push_back(std::string("960 ") + board.WriteFen(fen));
  }
  for (const test::EpdEntry& entry : test::ReadEpd("chess960_perft.epd")) {
    if (!entry.comment.empty()) fens.push_back("960 " + entry.fen);
  }
  return fens;
}

std::string Describe(const Move& move) {
  char text[CoordinateBufferSize];
  return std::string(MoveToCoordinates(move, text)) + " flags " + std::to_string(move.flags) +
         " captured " + std::to_string(move.captured) + " saved " +
         std::to_string(move.savedCastling) + "/" + std::to_string(move.savedEpSquare) + "/" +
         std::to_string(move.savedHalfmoveClock);
}

bool Identical(const Move& a, const Move& b) {
  return Describe(a) == Describe(b) && a.promotion == b.promotion;
}

std::vector<Move> Generated(const Board& board, bool legal) {
  Board work = board;
  MoveList list;
  if (legal) {
    MoveGenerator().GenerateLegal(work, list);
  } else {
    MoveGenerator().GeneratePseudoLegal(work, list);
  }
  std::vector<Move> moves;
  for (int i = 0; i < list.count; ++i) moves.push_back(list.moves[i]);
  return moves;
}

bool SameBoard(const Board& a, const Board& b) {
  return a.Compare(b) == 0 && a.halfmoveClock == b.halfmoveClock;
}

// The facts the board keeps against a search of its squares.
void ExpectFactsOfSquares(const Board& board, const std::string& context) {
  for (int colour : {White, Black}) {
    EXPECT_EQ(MoveGenerator::FindKing(board, colour), plain::FindKing(board, colour)) << context;
  }
  EXPECT_EQ(MoveGenerator::ListCannotOverflow(board),
            plain::MoveBoundOfSideToMove(board) <= MoveList::Capacity)
      << context;
}

TEST(ChessDifferential, LegalListsAttacksAndKingsAreThePlainOnes) {
  MoveGenerator generator;
  for (const std::string& fen : Positions()) {
    Board board = FromFen(fen);
    ExpectFactsOfSquares(board, fen);
    for (int colour : {White, Black}) {
      EXPECT_EQ(generator.InCheck(board, colour), plain::InCheck(board, colour)) << fen;
      for (int square = 0; square < 120; ++square) {
        if (!OnBoard(square)) continue;
        ASSERT_EQ(generator.IsAttacked(board, square, colour),
                  plain::IsAttacked(board, square, colour))
            << fen << " square " << square << " colour " << colour;
      }
    }
    MoveList fast, slow;
    generator.GenerateLegal(board, fast);
    plain::GenerateLegal(board, slow);
    ASSERT_EQ(fast.count, slow.count) << fen;
    for (int i = 0; i < fast.count; ++i) {
      ASSERT_TRUE(Identical(fast.moves[i], slow.moves[i]))
          << fen << ": " << Describe(fast.moves[i]) << " / " << Describe(slow.moves[i]);
    }

    // Made and taken back, every pseudo-legal move keeps the facts in step (kings captured in
    // positions where the side not to move is in check included).
    MoveList pseudo;
    generator.GeneratePseudoLegal(board, pseudo);
    const Board before = board;
    for (int i = 0; i < pseudo.count; ++i) {
      Move move = pseudo.moves[i];
      generator.MakeMove(board, move);
      ExpectFactsOfSquares(board, fen + " after " + Describe(move));
      generator.UnmakeMove(board, move);
      ExpectFactsOfSquares(board, fen + " back from " + Describe(move));
      ASSERT_TRUE(SameBoard(board, before)) << fen;
    }
  }
}

// The generated moves and, for each, moves that differ from it in one field: another flag, a
// captured piece or promotion that is not there, a shifted square.
std::vector<Move> MovesAndMutants(const Board& board, std::mt19937& random) {
  std::vector<Move> moves;
  for (const Move& move : Generated(board, false)) {
    moves.push_back(move);
    Move mutant = move;
    mutant.flags ^= 1 << (random() % 6);
    moves.push_back(mutant);
    mutant = move;
    mutant.captured = static_cast<std::int32_t>(random() % 13);
    moves.push_back(mutant);
    mutant = move;
    mutant.promotion = static_cast<std::int32_t>(random() % 13);
    moves.push_back(mutant);
    mutant = move;
    mutant.to += static_cast<std::int32_t>(random() % 5) - 2;
    moves.push_back(mutant);
  }
  Move garbage;
  garbage.from = static_cast<std::int32_t>(random() % 140) - 6;
  garbage.to = static_cast<std::int32_t>(random() % 140) - 6;
  garbage.flags = static_cast<std::int32_t>(random() % 64);
  moves.push_back(garbage);
  return moves;
}

TEST(ChessDifferential, PlayMoveMakesWhatThePlainOneMakes) {
  std::mt19937 random(7);
  for (const std::string& fen : Positions()) {
    const Board board = FromFen(fen);
    for (const Move& candidate : MovesAndMutants(board, random)) {
      Board fast = board, slow = board;
      Move a = candidate, b = candidate;
      ASSERT_EQ(fast.PlayMove(a), plain::PlayMove(slow, b)) << fen << ": " << Describe(candidate);
      ASSERT_TRUE(SameBoard(fast, slow)) << fen << ": " << Describe(candidate);
      ASSERT_TRUE(Identical(a, b)) << fen << ": " << Describe(candidate);
      ExpectFactsOfSquares(fast, fen + " played " + Describe(candidate));
    }
  }
}

// PlayMove trusts the move ReadMove has just found, and only that one and only while the
// squares are unchanged.
TEST(ChessDifferential, PlayMoveAfterReadMoveIsThePlainOne) {
  std::mt19937 random(8);
  for (const std::string& fen : Positions()) {
    const Board board = FromFen(fen);
    const std::vector<Move> candidates = MovesAndMutants(board, random);
    for (const Move& candidate : candidates) {
      char text[CoordinateBufferSize];
      MoveToCoordinates(candidate, text);
      for (int change = 0; change < 5; ++change) {
        Board fast = board;
        const Move read = fast.ReadMove(text);
        Move played = read;
        if (change == 1) {
          // A piece appears or vanishes somewhere: the move may now be illegal or no move.
          fast.SetSquare(static_cast<int>(random() % 120),
                         static_cast<std::int32_t>(random() % 13));
        } else if (change == 2) {
          Move other = candidates[random() % candidates.size()];
          if (fast.PlayMove(other)) MoveGenerator().UnmakeMove(fast, other);
        } else if (change == 3) {
          played = candidates[random() % candidates.size()];  // another move than the one read
        } else if (change == 4) {
          // A move each, made by the generator: the same side is to move on other squares.
          for (int ply = 0; ply < 2; ++ply) {
            MoveList legal;
            MoveGenerator().GenerateLegal(fast, legal);
            if (legal.count > 0)
              MoveGenerator().MakeMove(fast, legal.moves[random() % legal.count]);
          }
        }
        Board slow = fast;
        Move a = played, b = played;
        ASSERT_EQ(fast.PlayMove(a), plain::PlayMove(slow, b))
            << fen << ": read " << text << ", change " << change << ", played " << Describe(played);
        ASSERT_TRUE(SameBoard(fast, slow)) << fen;
        ASSERT_TRUE(Identical(a, b)) << fen;
      }
    }
  }
}

// Every way an engine or a GUI may write a move, and words that are no move.
std::vector<std::string> TextsFor(const Board& board, const Move& move) {
  std::vector<std::string> texts;
  char coordinates[CoordinateBufferSize];
  if (move.flags & Castle) {
    // Both ways coordinates write castling.
    texts.push_back(MoveToCoordinates(move, coordinates, CastlingText::KingTakesRook));
    texts.push_back(MoveToCoordinates(move, coordinates, CastlingText::KingToSquare));
  }
  const std::string c = MoveToCoordinates(move, coordinates);
  const std::string from = c.substr(0, 2), to = c.substr(2, 2), promotion = c.substr(4);
  const char letter = PieceLetter(board.squares[move.from]);
  const std::string capture = (move.flags & Capture) ? "x" : "-";
  texts = {c, from + "-" + to + promotion, to, to + promotion, c + "+", "1. " + c, c + "!?"};
  if (letter != ' ') {
    const std::string piece(1, letter);
    const std::string lower(1, static_cast<char>(letter - 'A' + 'a'));
    texts.insert(texts.end(), {piece + to, piece + from + capture + to, lower + to,
                               piece + from[0] + to, piece + from[1] + to, lower + from + to});
  } else {
    texts.insert(texts.end(), {from.substr(0, 1) + to, from.substr(0, 1) + "x" + to,
                               from.substr(0, 1) + to.substr(0, 1), to + "=" + promotion,
                               c + "e.p.", c + "ep", from.substr(0, 1) + "x" + to + "e.p."});
  }
  for (int style : {0, 1}) {
    char san[MoveTextBufferSize];
    Move copy = move;
    board.WriteMove(copy, san, style);
    texts.push_back(san);
  }
  return texts;
}

TEST(ChessDifferential, ReadMoveOnEveryTextFormIsThePlainReading) {
  std::mt19937 random(9);
  const char alphabet[] = "abcdefghKQRBNPOo0123456789x-+=#!?. kqrbnep";
  for (const std::string& fen : Positions()) {
    const Board board = FromFen(fen);
    std::vector<std::string> texts = {"O-O", "O-O-O", "0-0", "o-o-o", "Kg1", "Kc8", "Kh1", "", "x"};
    for (const Move& move : Generated(board, false)) {
      for (std::string& text : TextsFor(board, move)) texts.push_back(text);
    }
    for (int i = 0; i < 8; ++i) {
      std::string text(random() % 9, ' ');
      for (char& ch : text) ch = alphabet[random() % (sizeof alphabet - 1)];
      texts.push_back(text);
    }
    for (const std::string& text : texts) {
      const Move fast = board.ReadMove(text.c_str());
      const Move slow = plain::ReadMove(board, text.c_str());
      ASSERT_TRUE(Identical(fast, slow))
          << fen << " / \"" << text << "\": " << Describe(fast) << " / " << Describe(slow);
    }
  }
}

TEST(ChessDifferential, WriteMoveIsThePlainSan) {
  std::mt19937 random(10);
  for (const std::string& fen : Positions()) {
    const Board board = FromFen(fen);
    // The legal moves, and moves that are not (these give an empty text and the empty move).
    std::vector<Move> moves = Generated(board, true);
    for (const Move& move : MovesAndMutants(board, random)) {
      if (random() % 8 == 0) moves.push_back(move);
    }
    for (const Move& move : moves) {
      for (int style : {0, 1, 2}) {
        Move a = move, b = move;
        char fast[MoveTextBufferSize], slow[MoveTextBufferSize];
        board.WriteMove(a, fast, style);
        plain::WriteMove(board, b, slow, style);
        ASSERT_STREQ(fast, slow) << fen << " / " << Describe(move);
        ASSERT_TRUE(Identical(a, b)) << fen << " / " << Describe(move);
      }
    }
  }
}

}  // namespace
}  // namespace chess
