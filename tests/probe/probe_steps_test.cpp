/*
 * Checks the single steps of a probe run without starting an engine: reading arguments, naming the
 * program, timing the handshake, building the commands for a position and sorting the lines an
 * engine prints. Most tests are tables of input and expected result. The mate positions are
 * instead proved by a small full search with the chess module's move generator, because the scores
 * an engine gives for them say something about its convention only if the mate lengths are right.
 */
#include "probe/probe_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move_generator.h"

namespace {

using Args = std::vector<std::string>;

// "-o" is the probe's own only as the first word. Further on it belongs to the engine's command,
// as in the third case, where the last "-o" stays among the words. An empty file name or an empty
// program is refused.
TEST(ProbeStepsTest, ReadsItsArguments) {
  const struct {
    Args args;
    bool read;
    const char* outputFile;
    Args words;
  } cases[] = {
      {{"/usr/games/fairymax"}, true, "", {"/usr/games/fairymax"}},
      {{"/usr/games/hoichess", "-x"}, true, "", {"/usr/games/hoichess", "-x"}},
      {{"-o", "e.eng", "hoichess", "-x", "-o"}, true, "e.eng", {"hoichess", "-x", "-o"}},
      {{}, false, "", {}},
      {{"-o"}, false, "", {}},
      {{"-o", "e.eng"}, false, "", {}},
      {{"-o", "", "x"}, false, "", {}},
      {{""}, false, "", {}},
  };
  for (const auto& c : cases) {
    probe::Arguments arguments;
    EXPECT_EQ(probe::ReadArguments(c.args, arguments), c.read);
    // What a failed read leaves in arguments is not checked.
    if (!c.read) continue;
    EXPECT_EQ(arguments.outputFile, c.outputFile);
    EXPECT_EQ(arguments.words, c.words);
  }
  // Both kinds of separator are cut at without a path style being given, so the result does not
  // depend on the platform.
  EXPECT_EQ(probe::ProgramFileName("/usr/games/fairymax"), "fairymax");
  EXPECT_EQ(probe::ProgramFileName("C:\\Engines\\x.exe"), "x.exe");
  EXPECT_EQ(probe::ProgramFileName("sjeng"), "sjeng");
}

// The program as the written file names it: found the same way from anywhere.
TEST(ProbeStepsTest, NamesTheProgramSoThatTheAdapterFindsItFromAnywhere) {
  const probe::PathStyle posix{'/', false}, windows{'\\', true};
  // The columns are the program as typed, the full path it was found at, the current folder, and
  // the definition file, empty for standard output. The style holds the separator and whether case
  // is ignored: "c:\e\DEFS" matches "C:\e\defs" on Windows, while "/home/U" and "/home/u" differ
  // on POSIX.
  const struct {
    const char* given;
    const char* path;
    const char* here;
    const char* definition;
    probe::PathStyle style;
    const char* written;
  } cases[] = {
      // On the PATH: as given. Found here: like any other path.
      {"fairymax", "/usr/games/fairymax", "/home/u", "/home/u/fm.eng", posix, "fairymax"},
      {"fm.exe", "C:\\e\\fm.exe", "C:\\e\\", "", windows, "C:\\e\\fm.exe"},
      {"fm.exe", "C:\\e\\fm.exe", "c:\\E", "C:\\e\\fm.eng", windows, "fm.exe"},
      // To standard output: the full path.
      {"e/fm", "/home/u/e/fm", "/home/u", "", posix, "/home/u/e/fm"},
      // The program within the definition file's folder, or the other way round: relative.
      {"e/fm", "/home/u/e/fm", "/home/u", "/home/u/fm.eng", posix, "e/fm"},
      {"examples\\fairymax.exe", "C:\\Kolvex\\examples\\fairymax.exe", "C:\\Kolvex",
       "C:\\Kolvex\\fm.eng", windows, "examples\\fairymax.exe"},
      {"../fm", "/home/u/e/fm", "/home/u/e/defs", "/home/u/e/defs/x/fm.eng", posix, "../../fm"},
      {"..\\fm", "C:\\E\\fm.exe", "C:\\e\\defs", "c:\\e\\DEFS\\fm.eng", windows, "..\\fm.exe"},
      // Apart: the full path.
      {"../fm", "/home/u/e/fm", "/home/u/d", "/home/u/d/fm.eng", posix, "/home/u/e/fm"},
      {"e/fm", "/home/u/e/fm", "/home/u", "/home/U/e/fm.eng", posix, "/home/u/e/fm"},
      {"fm.exe", "C:\\e\\fm.exe", "C:\\e", "D:\\e\\fm.eng", windows, "C:\\e\\fm.exe"},
      {"/opt/fm", "/opt/fm", "/home/u", "/home/u/fm.eng", posix, "/opt/fm"},
  };
  // As an example, a program in /home/u/e and a definition in /home/u/e/defs/x are two folders
  // apart, which gives "../../fm". With the definition in /home/u/d neither folder holds the
  // other, so the full path is written.
  for (const auto& c : cases)
    EXPECT_EQ(probe::ProgramAsWritten(c.given, c.path, c.here, c.definition, c.style), c.written)
        << c.given << " found at " << c.path << ", written to " << c.definition;
}

// What came when (ms after "protover 2"), and where the wait ends and InitTime stands then.
TEST(ProbeStepsTest, WaitsForFeaturesAndChoosesInitTime) {
  // The wait ends at done=1, else 2000 ms after the start, or 60000 ms after a done=0: 10 gives
  // 60010. InitTime is twice the time of done=1, rounded up to seconds and kept from 1 to 30. So
  // 5200 ms doubles to 10400 and gives 11, 3001 gives 7, and 15001 would give 31 but is held at
  // 30. Without done=1 it is 2.
  const struct {
    std::vector<std::pair<std::int64_t, xboard::Feature>> seen;
    std::int64_t waitEnd;
    std::int64_t initTime;
  } cases[] = {
      {{}, 2000, 2},
      {{{30, {"myname", "X"}}}, 2000, 2},
      {{{30, {"myname", "X"}}, {31, {"done", "1"}}}, 31, 1},
      {{{0, {"done", "1"}}}, 0, 1},
      {{{500, {"done", "1"}}}, 500, 1},
      {{{501, {"done", "1"}}}, 501, 2},
      {{{10, {"done", "0"}}}, 60010, 2},
      {{{10, {"done", "0"}}, {5200, {"done", "1"}}}, 5200, 11},
      {{{10, {"done", "0"}}, {3000, {"done", "1"}}}, 3000, 6},
      {{{10, {"done", "0"}}, {3001, {"done", "1"}}}, 3001, 7},
      // Never more than the 30 seconds the GUI is offered.
      {{{10, {"done", "0"}}, {15001, {"done", "1"}}}, 15001, 30},
      {{{10, {"done", "0"}}, {59000, {"done", "1"}}}, 59000, 30},
      // Only the first done=0 and done=1 count; other values are no "done".
      {{{10, {"done", "0"}}, {900, {"done", "0"}}}, 60010, 2},
      {{{10, {"done", "yes"}}}, 2000, 2},
  };
  for (const auto& c : cases) {
    probe::Handshake handshake;
    // Features are noted in order of arrival, since the first done of each value is the one that
    // counts.
    for (const auto& [ms, feature] : c.seen) probe::NoteFeature(handshake, feature, ms);
    EXPECT_EQ(handshake.anyFeature, !c.seen.empty());
    EXPECT_EQ(probe::FeatureWaitEnd(handshake), c.waitEnd);
    EXPECT_EQ(probe::InitTimeFor(handshake), c.initTime);
  }
}

// The board is handed to GenerateLegal directly, hence the non-const reference; the searches below
// hold a const board and copy it first.
int LegalMoveCount(chess::Board& board) {
  chess::MoveGenerator generator;
  chess::MoveList legal;
  generator.GenerateLegal(board, legal);
  return legal.count;
}

// Whether the side to move in board mates within moves of its own moves, whatever the other side
// plays (a small search: the positions hold five pieces).
bool MatesWithin(const chess::Board& board, int moves) {
  // Ends the recursion: with no moves left there is no mate. It also makes the "n - 1" check of a
  // mate in 1 come out false.
  if (moves == 0) return false;
  chess::MoveGenerator generator;
  chess::MoveList legal;
  chess::Board copy = board;
  generator.GenerateLegal(copy, legal);
  for (int i = 0; i < legal.count; ++i) {
    // Each move is played on a fresh copy, so nothing has to be taken back.
    chess::Board after = board;
    chess::Move move = legal.moves[i];
    after.PlayMove(move);
    chess::MoveList replies;
    generator.GenerateLegal(after, replies);
    if (replies.count == 0) {
      if (generator.InCheck(after, after.sideToMove)) return true;
      continue;  // stalemate
    }
    // One reply that escapes is enough to reject the move, so the loop stops at the first.
    bool all = true;
    for (int r = 0; r < replies.count && all; ++r) {
      chess::Board next = after;
      chess::Move reply = replies.moves[r];
      next.PlayMove(reply);
      // Only the mating side's moves are counted. For a mate in 2, each reply must leave a mate in
      // 1.
      all = MatesWithin(next, moves - 1);
    }
    if (all) return true;
  }
  return false;
}

// Whether the side to move in board is mated within moves of its own moves, whatever it plays.
bool MatedWithin(const chess::Board& board, int moves) {
  chess::MoveGenerator generator;
  chess::MoveList legal;
  chess::Board copy = board;
  generator.GenerateLegal(copy, legal);
  // A side without moves is already mated or stalemated, which is not the mate asked for. Without
  // this line the empty loop would fall through to true.
  if (legal.count == 0) return false;
  for (int i = 0; i < legal.count; ++i) {
    chess::Board after = board;
    chess::Move move = legal.moves[i];
    after.PlayMove(move);
    // The count is passed on unreduced, because the defender's move does not use up one of the
    // mating side's.
    if (!MatesWithin(after, moves)) return false;
  }
  return true;
}

// The positions are the mates they claim, no shorter; and the side to move has a choice, since
// engines that play a single legal move at once print no thinking line for it.
TEST(ProbeStepsTest, MatePositionsAreTheMatesTheyClaim) {
  for (int i = 0; i < probe::MatePositionCount; ++i) {
    const probe::MatePosition& position = probe::matePositions[i];
    chess::Board board;
    board.ReadFen(position.fen);
    EXPECT_GT(LegalMoveCount(board), 1) << position.what;
    // The table holds mates in 1, 2 and 3 for White, then the same with Black to move and being
    // mated. Index 4, for example, is a mate in 2 against the side to move.
    const int n = i % 3 + 1;
    const bool against = i >= 3;
    EXPECT_EQ(board.sideToMove, against ? chess::Black : chess::White) << position.what;
    if (against) {
      // Mated within n but not within n - 1 makes the length exactly n.
      EXPECT_TRUE(MatedWithin(board, n)) << position.what;
      EXPECT_FALSE(MatedWithin(board, n - 1)) << position.what;
    } else {
      EXPECT_TRUE(MatesWithin(board, n)) << position.what;
      EXPECT_FALSE(MatesWithin(board, n - 1)) << position.what;
    }
  }
}

TEST(ProbeStepsTest, SetsUpPositionsAsTheAdapterDoes) {
  const char* fen = probe::matePositions[3].fen;  // Black to move
  // The position is set in force mode, so that the engine does not start to play. Pondering is off
  // and thinking output on before "go", which comes last. An engine that says nothing of setboard,
  // as in the next check, gets the same commands.
  EXPECT_EQ(probe::ThinkCommands(fen, {{"setboard", "1"}}),
            std::string("new\nforce\nsetboard ") + fen + "\neasy\npost\nst 2\ngo");
  EXPECT_EQ(probe::ThinkCommands(fen, {}),
            std::string("new\nforce\nsetboard ") + fen + "\neasy\npost\nst 2\ngo");
  // Without setboard the pieces are placed in edit mode: "#" clears the board, "c" changes the
  // colour and "." leaves. White's move a2a3 comes first so that it is Black's turn; it carries
  // "usermove" because the engine asked for that. The same pieces with White to move, below, need
  // no such move.
  EXPECT_EQ(probe::ThinkCommands(fen, {{"setboard", "0"}, {"usermove", "1"}}),
            "new\nforce\nnew\nforce\nusermove a2a3\nedit\n#\nNe5\nKg6\nPh7\nc\nPb7\nKh8\nc\n."
            "\neasy\npost\nst 2\ngo");
  EXPECT_EQ(probe::ThinkCommands(probe::matePositions[0].fen, {{"setboard", "0"}}),
            "new\nforce\nnew\nedit\n#\nNe5\nKg6\nPh7\nc\nPb7\nKh8\nc\nc\n.\neasy\npost\nst 2\ngo");
}

TEST(ProbeStepsTest, TellsRefusedSetUpsAndUciLines) {
  for (const char* line :
       {"Error (command not legal now): setboard", "Error (unknown command): edit",
        "Illegal position", "tellusererror Illegal position: no black king"})
    EXPECT_TRUE(probe::IsSetupRefusal(line)) << line;
  // Naming setboard is not enough, and an error about another command, such as the "easy" sent
  // after the position, says nothing about the set-up.
  for (const char* line : {"Error (unknown command): easy", "Illegal move: option x",
                           "telluser setboard done", "1 100 0 5 Nf7", "move e5f7"})
    EXPECT_FALSE(probe::IsSetupRefusal(line)) << line;
  for (const char* line : {"id name Stockfish 15.1", "id author the Stockfish developers", "uciok"})
    EXPECT_TRUE(probe::IsUciLine(line)) << line;
  for (const char* line : {"uciok now", "id", "idname x", "feature done=1",
                           "Unknown command: 'xboard'. Type help for more information."})
    EXPECT_FALSE(probe::IsUciLine(line)) << line;
}

TEST(ProbeStepsTest, ReadsScoresAndMoves) {
  // A thinking line starts with four whole numbers, the score being the second and allowed a sign.
  // Three numbers, as in "4 29997 0", are too few, while the moves after them may be absent. A
  // move line is "move" or "1. ..." followed by a move.
  const struct {
    const char* line;
    bool thinking;
    std::int64_t score;
    bool move;
  } cases[] = {
      {"28 100001        0        724 a1a8", true, 100001, false},
      {"3 -99998 0 87 1. ... b6 2. Ra8#", true, -99998, false},
      {"46 +9997 200 22100000 Kg6 Kg8 Ra8#", true, 9997, false},
      {"2 999995 0 106 Kg6 <b5>", true, 999995, false},
      {"4 29997 0 1202", true, 29997, false},
      {"4 29997 0", false, 0, false},
      {"White (1) : 1 +485 0 2 Rb1", false, 0, false},
      {"tellics whisper depth=3; eval=+299.99; nodes=158; nps=15800", false, 0, false},
      {"4 x29997 0 1202", false, 0, false},
      {"move a1a8", false, 0, true},
      {"1. ... f6g6", false, 0, true},
      {"My move is : f6g6", false, 0, false},
      {"move", false, 0, false},
      {"1-0 {White mates}", false, 0, false},
  };
  for (const auto& c : cases) {
    std::int64_t score = 0;
    EXPECT_EQ(probe::ReadThinkingScore(c.line, score), c.thinking) << c.line;
    if (c.thinking) {
      EXPECT_EQ(score, c.score) << c.line;
    }
    EXPECT_EQ(probe::IsMoveLine(c.line), c.move) << c.line;
  }
}

}  // namespace

namespace {

TEST(ProbeStepsTest, OffersCastlingInAChess960Game) {
  // These features lack usermove, so the castling goes out bare as "d1h1"; with usermove=1 it
  // becomes "usermove O-O".
  const std::vector<xboard::Feature> coordinates = {{"variants", "normal,fischerandom"}};
  EXPECT_EQ(probe::WhyNoChess960(coordinates), "");
  EXPECT_EQ(probe::WhyNoChess960({{"variants", "normal"}}), "the engine lists no fischerandom");
  EXPECT_NE(probe::WhyNoChess960({{"variants", "fischerandom"}, {"setboard", "0"}}), "");
  // The variant is chosen before setboard, so that the position is read in a Chess960 game. After
  // White's castling "go" asks for Black's move, and that reply shows whether the castling was
  // taken.
  EXPECT_EQ(probe::CastlingCommands(xboard::CastlingForm::KingTakesRook, coordinates),
            "new\nvariant fischerandom\nforce\nsetboard " + std::string(probe::CastlingFen) +
                "\nd1h1\neasy\nst 1\ngo");
  EXPECT_EQ(probe::CastlingCommands(xboard::CastlingForm::CastlingNotation,
                                    {{"variants", "fischerandom"}, {"usermove", "1"}})
                .find("\nusermove O-O\n") != std::string::npos,
            true);
  EXPECT_EQ(probe::CastlingText(xboard::CastlingForm::KingToSquare), "d1g1");
  // Black's moves after White's castling count; White's (the castling dropped) do not.
  EXPECT_TRUE(probe::AnswersTheCastling("b7b5"));
  EXPECT_TRUE(probe::AnswersTheCastling("Kc8"));
  EXPECT_TRUE(probe::AnswersTheCastling("d8b8"));  // Black's own castling
  // If the castling was dropped it is still White's turn, and the engine moves a white piece, even
  // the king from d1.
  EXPECT_FALSE(probe::AnswersTheCastling("a2a3"));
  EXPECT_FALSE(probe::AnswersTheCastling("d1e1"));
  EXPECT_FALSE(probe::AnswersTheCastling(""));
  EXPECT_TRUE(probe::IsRefusal("Error (unkown command): O-O", "O-O"));
  EXPECT_TRUE(probe::IsRefusal("Illegal move: d1g1", "d1g1"));
  // An error counts only if it names the castling that was sent, not some other command.
  EXPECT_FALSE(probe::IsRefusal("Error (unkown command): post", "O-O"));
  EXPECT_EQ(probe::MoveOfLine("move b7b5"), "b7b5");
  EXPECT_EQ(probe::MoveOfLine("1. ... b7b5"), "b7b5");
  // A bare move is not a move line and gives an empty string, which AnswersTheCastling turns down.
  EXPECT_EQ(probe::MoveOfLine("b7b5"), "");
}

}  // namespace
