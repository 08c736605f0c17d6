#include "app/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"

namespace {

std::string Coordinates(const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  return move.IsEmpty() ? "" : chess::MoveToCoordinates(move, buffer);
}

// Both output channels go to files, read back after each engine line.
class Channel {
 public:
  explicit Channel(const std::string& kind) {
    std::random_device random;
    name = (std::filesystem::temp_directory_path() /
            ("kolvex_engine_output_" + kind + "_" + std::to_string(random())))
               .string();
    writeHandle = platform::OpenFile(name, true, true);
  }
  ~Channel() {
    platform::CloseHandle(writeHandle);
    std::remove(name.c_str());
  }
  platform::Handle Handle() const { return writeHandle; }
  // Everything written since the last call. Read by a stream of its own each time: the writer
  // lets others only read (a second OpenFile would also ask to write).
  std::string Take() {
    std::ifstream reader(name, std::ios::binary);
    reader.seekg(static_cast<std::streamoff>(taken));
    std::string text(std::istreambuf_iterator<char>(reader), {});
    taken += text.size();
    return text;
  }

 private:
  std::string name;
  platform::Handle writeHandle = platform::NoHandle;
  std::size_t taken = 0;
};

class EngineOutput : public testing::Test {
 protected:
  void SetUp() override {
    session.io.gui.SetOutput(gui.Handle());
    session.io.engine.SetDirectOutput(engine.Handle());
    Start(chess::StartFen, "", "");
  }

  // Both games from fen; the engine's with engineMoves, the GUI's with guiMoves. A search is
  // outstanding.
  void Start(const char* fen, const std::string& engineMoves, const std::string& guiMoves) {
    Fill(State.engineGame, fen, engineMoves);
    Fill(State.guiGame, fen, guiMoves);
    State.searchFinished = false;
    State.searchState = search::SearchState::Thinking;
  }
  static void Fill(search::GameRecord& game, const char* fen, const std::string& moves) {
    search::ClearGame(game);
    game.start.ReadFen(fen);
    chess::Board board = game.start;
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
      chess::Move move = board.ReadMove(word.c_str());
      ASSERT_FALSE(move.IsEmpty()) << word;
      game.moves.push_back(move);
      board.PlayMove(move);
    }
  }
  // A move read on the engine's current position.
  chess::Move EngineMove(const char* text, const std::string& before = "") {
    chess::Board board = State.engineGame.start;
    std::istringstream words(before);
    std::string word;
    for (int i = 0; i < search::MoveCount(State.engineGame); ++i) {
      chess::Move m = State.engineGame.moves[i];
      board.PlayMove(m);
    }
    while (words >> word) {
      chess::Move m = board.ReadMove(word.c_str());
      board.PlayMove(m);
    }
    return board.ReadMove(text);
  }
  void Feed(const std::string& line) { session.engine.HandleEngineLine(line); }
  std::string LastEngineMove() {
    int count = search::MoveCount(State.engineGame);
    return count == 0 ? "" : Coordinates(State.engineGame.moves[count - 1]);
  }

  Channel gui{"gui"};
  Channel engine{"engine"};
  app::Session session;
  search::SearchStateRecord& State = session.search.state;
};

struct MoveCase {
  const char* name;
  const char* fen;
  const char* engineMoves;
  const char* pvFirst;   // read on the engine's position
  const char* pvSecond;  // read after pvFirst
  const char* line;
  const char* toGui;
  const char* ponderMove;  // "" none
};

// Test names show the case, not its bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const StartPosition = chess::StartFen;
const char* const PromotionPosition = "8/4P3/8/8/8/8/k7/7K w - - 0 1";

const MoveCase moveCases[] = {
    {"San", StartPosition, "", "", "", "move Nf3", "bestmove g1f3\n", ""},
    {"Coordinates", StartPosition, "", "", "", "move g1f3", "bestmove g1f3\n", ""},
    {"OldForm", StartPosition, "", "", "", "1. ... g1f3", "bestmove g1f3\n", ""},
    {"OldFormSan", StartPosition, "e4 d5 exd5", "", "", "2. ... Qxd5", "bestmove d8d5\n", ""},
    {"OldFormAfterDot", StartPosition, "e4", "", "", ".. ... e5", "bestmove e7e5\n", ""},
    {"PromotionSan", PromotionPosition, "", "", "", "move e8=Q", "bestmove e7e8q\n", ""},
    {"PromotionCoordinates", PromotionPosition, "", "", "", "move e7e8q", "bestmove e7e8q\n", ""},
    {"PromotionImplied", PromotionPosition, "", "", "", "move e7e8", "bestmove e7e8q\n", ""},
    {"UnderPromotion", PromotionPosition, "", "", "", "move e8N", "bestmove e7e8n\n", ""},
    {"PonderMove", StartPosition, "", "e2e4", "e7e5", "move e2e4", "bestmove e2e4 ponder e7e5\n",
     "e7e5"},
    {"PonderMoveSan", StartPosition, "", "e4", "Nf6", "move e4", "bestmove e2e4 ponder g8f6\n",
     "g8f6"},
    {"OtherVariation", StartPosition, "", "d2d4", "d7d5", "move e2e4", "bestmove e2e4\n", ""},
    {"FirstMoveOnly", StartPosition, "", "e2e4", "", "move e2e4", "bestmove e2e4\n", ""},
};

class EngineMoveLines : public EngineOutput, public testing::WithParamInterface<MoveCase> {};

TEST_P(EngineMoveLines, ReportBestMove) {
  const MoveCase& c = GetParam();
  Start(c.fen, c.engineMoves, c.engineMoves);
  State.pvFirst = EngineMove(c.pvFirst);
  State.pvSecond = EngineMove(c.pvSecond, c.pvFirst);
  State.hintMove = EngineMove(c.pvFirst);
  State.statusPoll = search::StatusPoll::Sending;
  State.limits.answerAt = 5000;
  const std::string expectedFirst = Coordinates(State.pvFirst);
  int before = search::MoveCount(State.engineGame);

  Feed(c.line);

  std::string toGui = c.toGui;
  EXPECT_EQ(gui.Take(), toGui);
  EXPECT_EQ(engine.Take(), "");
  std::string reported = toGui.substr(9, toGui.find_first_of(" \n", 9) - 9);
  EXPECT_EQ(search::MoveCount(State.engineGame), before + 1);
  EXPECT_EQ(LastEngineMove(), reported);
  EXPECT_EQ(Coordinates(State.ponderMove), c.ponderMove);
  if (expectedFirst == reported) {
    EXPECT_TRUE(State.pvFirst.IsEmpty());
    EXPECT_TRUE(State.pvSecond.IsEmpty());
  } else {
    EXPECT_EQ(Coordinates(State.pvFirst), expectedFirst);
  }
  EXPECT_TRUE(State.hintMove.IsEmpty());
  EXPECT_TRUE(State.searchFinished);
  EXPECT_EQ(State.searchState, search::SearchState::Idle);
  EXPECT_EQ(State.statusPoll, search::StatusPoll::Off);
  EXPECT_EQ(State.limits.answerAt, -1);
}

INSTANTIATE_TEST_SUITE_P(Moves, EngineMoveLines, testing::ValuesIn(moveCases),
                         [](const auto& param) { return std::string(param.param.name); });

// pvSecond from an older variation, or one that only passes the king-safety test.
TEST_F(EngineOutput, StalePonderMoveIsNotReported) {
  State.pvFirst = EngineMove("e2e4");
  State.pvSecond = EngineMove("g1f3");  // White's move, not Black's
  Feed("move e2e4");
  EXPECT_EQ(gui.Take(), "bestmove e2e4\n");
  EXPECT_TRUE(State.ponderMove.IsEmpty());

  Start(StartPosition, "e4 Nf6", "e4 Nf6");
  State.pvFirst = EngineMove("d4");
  chess::Move ownCapture;  // the e7 pawn "taking" its own knight on f6
  ownCapture.from = 6 * 16 + 4;
  ownCapture.to = 5 * 16 + 5;
  ownCapture.flags = chess::Capture | chess::PawnMove;
  ownCapture.captured = chess::BlackKnight;
  State.pvSecond = ownCapture;
  Feed("move d4");
  EXPECT_EQ(gui.Take(), "bestmove d2d4\n");
  EXPECT_TRUE(State.ponderMove.IsEmpty());
}

// A move the reader rejects: never the engine's line (no UCI), but one info string with it and
// the position, then a legal move for the GUI, and the engine's game is no longer known.
TEST_F(EngineOutput, UnreadableMoveIsAnsweredWithALegalMove) {
  for (const char* line : {"move xyz", "move e7e4", "move", "7. ..."}) {
    Start(StartPosition, "e4", "e4");
    State.engineGameUnknown = false;
    Feed(line);
    const std::string text = std::string(line).starts_with("7.") ? "move " : line;
    // Black's first legal move in generation order, the adapter's own answer.
    const std::string shown = gui.Take();
    EXPECT_TRUE(shown.starts_with("info string Kolvex answers for the engine: its move \"" + text +
                                  "\" is illegal in rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR "
                                  "b KQkq - 0 1 ("))
        << shown;
    EXPECT_TRUE(shown.ends_with(" this session)\nbestmove a7a6\n")) << shown;
    EXPECT_TRUE(State.engineGameUnknown) << line;
    EXPECT_TRUE(State.searchFinished);
    EXPECT_EQ(State.searchState, search::SearchState::Idle);
  }
}

struct RejectionCase {
  const char* name;
  const char* line;
  std::vector<std::string> movesSent;
  bool moveSentLast;
  bool rejection;
};

void PrintTo(const RejectionCase& c, std::ostream* os) {
  *os << c.name;
}

const RejectionCase rejectionCases[] = {
    {"NamesTheMove", "Illegal move: e7e5", {"e7e5"}, true, true},
    {"NamesAnEarlierMoveOfTheSearch",
     "Illegal move (no matching move): g1f3",
     {"e7e5", "g1f3", "b8c6"},
     false,
     true},
    {"NamesTheMoveInSan", "Illegal move (in check): Nf3", {"Nf3"}, true, true},
    {"NamesItWithUsermove", "Illegal move: usermove e7e5", {"e7e5"}, true, true},
    {"NoTextAfterAMove", "Illegal move", {"e7e5"}, true, true},
    {"OnlyAColonAfterAMove", "Illegal move:", {"e7e5"}, true, true},
    // Phalanx's answer to "sd 5", which came after the move.
    {"NamesACommand", "Illegal move: sd 5", {"e7e5"}, true, false},
    {"NamesAnotherMove", "Illegal move: e2e4", {"e7e5"}, true, false},
    {"NoTextAfterACommand", "Illegal move", {"e7e5"}, false, false},
    {"NoMoveSent", "Illegal move: e7e5", {}, false, false},
};

class RejectionLines : public EngineOutput, public testing::WithParamInterface<RejectionCase> {};

// A rejection of our move answers the outstanding search with a legal move and makes the
// engine's game unknown; any other "Illegal move" line leaves the search running.
TEST_P(RejectionLines, AnswerOnlyARejectedMove) {
  const RejectionCase& c = GetParam();
  Start(StartPosition, "e4", "e4 e5");
  State.movesSent = c.movesSent;
  State.moveSentLast = c.moveSentLast;
  State.limits.answerAt = 5000;
  Feed(c.line);
  const std::string shown = gui.Take();
  if (c.rejection) {
    EXPECT_TRUE(shown.starts_with("info string Kolvex answers for the engine: it refused the move"))
        << shown;
    EXPECT_TRUE(shown.ends_with("\nbestmove b1a3\n")) << shown;
  } else {
    EXPECT_EQ(shown, "");
  }
  EXPECT_EQ(State.searchFinished, c.rejection);
  EXPECT_EQ(State.engineGameUnknown, c.rejection);
  EXPECT_EQ(State.limits.answerAt, c.rejection ? -1 : 5000);
  // The engine moved on nothing: it owes no answer.
  EXPECT_FALSE(State.answerOwed);
  EXPECT_EQ(engine.Take(), "");
}

INSTANTIATE_TEST_SUITE_P(IllegalMove, RejectionLines, testing::ValuesIn(rejectionCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(EngineOutput, RejectionAfterTheAnswerChangesNothing) {
  Start(StartPosition, "e4", "e4 e5");
  State.movesSent = {"e7e5"};
  State.moveSentLast = true;
  State.searchFinished = true;
  Feed("Illegal move (no matching move): e7e5");
  EXPECT_EQ(gui.Take(), "");
  EXPECT_FALSE(State.engineGameUnknown);
}

// An engine option sent during the search: the engine's game becomes unknown, but its variation
// and its move are still read on the position it searches.
TEST_F(EngineOutput, EngineCommandDuringTheSearchKeepsItReadable) {
  Start(StartPosition, "e4", "e4");
  session.search.ForgetEngineGame();
  Feed("5 10 1 100 e5 Nf3");
  EXPECT_EQ(gui.Take(), "info depth 5 score cp 10 time 10 nodes 100 nps 10000 pv e7e5 g1f3\n");
  Feed("move e5");
  EXPECT_EQ(gui.Take(), "bestmove e7e5 ponder g1f3\n");
  EXPECT_TRUE(State.engineGameUnknown);
  EXPECT_EQ(LastEngineMove(), "e7e5");
}

// Without ping, the first move after the fallback is the abandoned search's when it is legal in
// that search's position; the next one answers the search the GUI waits for.
TEST_F(EngineOutput, LateMoveOfAnAbandonedSearch) {
  struct Case {
    const char* late;  // the first move after the fallback
    const char* toGui;
  };
  // The abandoned search was from the start position; the GUI now waits for White's third ply.
  const Case cases[] = {{"move e2e4", ""}, {"move a3b5", "bestmove a3b5\n"}};
  for (const Case& c : cases) {
    Start(StartPosition, "Na3 e5", "Na3 e5");
    Fill(State.abandonedGame, StartPosition, "");
    State.lateMoveOwed = true;
    Feed(c.late);
    EXPECT_EQ(gui.Take(), c.toGui) << c.late;
    EXPECT_FALSE(State.lateMoveOwed);
    if (*c.toGui) continue;
    EXPECT_FALSE(State.searchFinished);
    Feed("move d2d4");
    EXPECT_EQ(gui.Take(), "bestmove d2d4\n");
  }
}

TEST_F(EngineOutput, MisCasedMovesAreNotMoves) {
  for (const char* line : {"MOVE e2e4", "Move e2e4", "moves e2e4"}) {
    Feed(line);
    EXPECT_EQ(gui.Take(), "") << line;
    EXPECT_FALSE(State.searchFinished);
    EXPECT_EQ(search::MoveCount(State.engineGame), 0);
  }
}

// The adapter has already answered: the move is logged only.
TEST_F(EngineOutput, LateMoveWithoutPingChangesNothing) {
  State.searchFinished = true;
  State.searchState = search::SearchState::Idle;
  State.pvFirst = EngineMove("e2e4");
  State.pvSecond = EngineMove("e7e5", "e2e4");
  Feed("move e2e4");
  EXPECT_EQ(gui.Take(), "");
  EXPECT_EQ(search::MoveCount(State.engineGame), 0);
  EXPECT_EQ(Coordinates(State.pvFirst), "e2e4");
  EXPECT_TRUE(State.ponderMove.IsEmpty());
}

// The GUI waits but the engine was asked for nothing (a ponder search, before and after the
// engine's pondering lines, or an analysis with no legal move): its move answers nothing, and
// its game is no longer known.
TEST_F(EngineOutput, MoveNobodyAskedForIsNotReported) {
  for (const search::SearchState state : {search::SearchState::Idle, search::SearchState::Pondering}) {
    Start(chess::StartFen, "e2e4", "e2e4 e7e5");
    State.searchState = state;
    State.ponderSearch = state == search::SearchState::Pondering;
    Feed("move d7d5");
    EXPECT_EQ(gui.Take(), "") << static_cast<int>(state);
    EXPECT_EQ(LastEngineMove(), "e2e4") << static_cast<int>(state);
    EXPECT_TRUE(State.engineGameUnknown) << static_cast<int>(state);
    EXPECT_FALSE(State.searchFinished) << static_cast<int>(state);
    State.engineGameUnknown = false;
  }
}

// After the fallback's "new" and "ping 3" every answer before "pong 3" is the old game's, even
// when the GUI has started its next search meanwhile.
TEST_F(EngineOutput, AnswersBeforeTheAwaitedPongAreLate) {
  State.awaitedPong = 3;
  State.statusPoll = search::StatusPoll::Armed;
  for (const char* line :
       {"move e2e4", "1-0 {White mates}", "resign", "Hint: e2e4", "9 156 84 591 Nf3 Nf6",
        "stat01: 95 890 7 12 30 Nf3", "Illegal move: e2e4", "pong 2", "pong 30"}) {
    Feed(line);
    EXPECT_EQ(gui.Take(), "") << line;
    EXPECT_EQ(engine.Take(), "") << line;
  }
  EXPECT_FALSE(State.searchFinished);
  EXPECT_FALSE(State.gameEndedByEngine);
  EXPECT_TRUE(State.pvFirst.IsEmpty());
  EXPECT_TRUE(State.hintMove.IsEmpty());
  EXPECT_EQ(State.statusPoll, search::StatusPoll::Armed);
  EXPECT_EQ(search::MoveCount(State.engineGame), 0);

  Feed("pong 3");
  EXPECT_EQ(State.awaitedPong, 0);
  Feed("move e2e4");
  EXPECT_EQ(gui.Take(), "bestmove e2e4\n");
}

// Past ply 1024 the move is read on the position the engine is really in: after 1026 plies of
// knight shuffles White's knight stands on f3, and Ne5 exists only there.
TEST_F(EngineOutput, MoveIsReadAfterTheWholeOfALongGame) {
  std::string moves;
  for (int i = 0; i < 256; ++i) moves += "Nf3 Nf6 Ng1 Ng8 ";
  moves += "Nf3 Nf6";
  Start(StartPosition, moves, moves);
  ASSERT_EQ(search::MoveCount(State.engineGame), 1026);
  Feed("move Ne5");
  EXPECT_EQ(gui.Take(), "bestmove f3e5\n");
  EXPECT_EQ(search::MoveCount(State.engineGame), 1027);
  EXPECT_EQ(LastEngineMove(), "f3e5");
  EXPECT_TRUE(State.searchFinished);
}

TEST_F(EngineOutput, HintIsReadOnTheEnginesPosition) {
  State.pvFirst = EngineMove("e2e4");
  State.pvSecond = EngineMove("e7e5", "e2e4");
  Feed("move e2e4");
  EXPECT_EQ(gui.Take(), "bestmove e2e4 ponder e7e5\n");
  Feed("Hint: e7e5");
  EXPECT_EQ(Coordinates(State.hintMove), "e7e5");
  Feed("Hint: d5");
  EXPECT_EQ(Coordinates(State.hintMove), "d7d5");
  Feed("Hint: Nf3");  // not a move of the side to move
  EXPECT_TRUE(State.hintMove.IsEmpty());
  EXPECT_EQ(gui.Take(), "");
  EXPECT_EQ(engine.Take(), "");
}

struct GameEndCase {
  const char* name;
  const char* guiMoves;
  bool outstanding;
  const char* line;
  const char* toGui;
  const char* toEngine;
  bool gameEnded;
  bool decisive;  // the engine's moves are cleared
};

void PrintTo(const GameEndCase& c, std::ostream* os) {
  *os << c.name;
}

// A result the engine announced is not sent back to it; a resignation's result is. A result
// instead of a move is answered by the adapter, which says so.
#define ANSWER(line) "info string Kolvex answers for the engine: it ended the game: " line " (1 this session)\n"
const GameEndCase gameEndCases[] = {
    {"ResignWhiteToMove", "", true, "resign",
     "info string resign\n" ANSWER("resign") "bestmove b1a3\n", "result 0-1\n", true, true},
    {"ResignBlackToMove", "e4", true, "resign",
     "info string resign\n" ANSWER("resign") "bestmove a7a6\n", "result 1-0\n", true, true},
    {"ResignAfterAnswer", "", false, "resign", "info string resign\n", "result 0-1\n", true, true},
    // Fairy-Max in stalemate, and its answer to "st 0".
    {"ResignWithComment", "", true, "resign { refuses own move }",
     "info string resign { refuses own move }\n" ANSWER("resign { refuses own move }")
     "bestmove b1a3\n",
     "result 0-1\n", true, true},
    {"ResignWithWords", "", true, "resign now", "", "", false, false},
    {"WhiteWins", "", false, "1-0 {White mates}", "info string 1-0 {White mates}\n", "", true,
     true},
    {"BlackWinsOutstanding", "", true, "0-1 {Black mates}",
     "info string 0-1 {Black mates}\n" ANSWER("0-1 {Black mates}") "bestmove b1a3\n", "", true,
     true},
    {"Draw", "", false, "1/2-1/2 {Draw by repetition}",
     "info string 1/2-1/2 {Draw by repetition}\n", "", true, false},
    {"DrawInsteadOfAMove", "", true, "1/2-1/2 {Draw by repetition}",
     "info string 1/2-1/2 {Draw by repetition}\n" ANSWER("1/2-1/2 {Draw by repetition}")
     "bestmove g1f3\n",
     "", true, false},
};
#undef ANSWER

class GameEndLines : public EngineOutput, public testing::WithParamInterface<GameEndCase> {};

TEST_P(GameEndLines, Report) {
  const GameEndCase& c = GetParam();
  Start(StartPosition, c.guiMoves, c.guiMoves);
  State.searchFinished = !c.outstanding;
  State.statusPoll = search::StatusPoll::Sending;
  State.hintMove = EngineMove("Nf3");
  State.pvFirst = EngineMove("Nf3");
  const bool decisive = c.decisive;
  Feed(c.line);
  EXPECT_EQ(gui.Take(), c.toGui);
  EXPECT_EQ(engine.Take(), c.toEngine);
  EXPECT_EQ(State.gameEndedByEngine, c.gameEnded);
  if (*c.toGui) {
    EXPECT_EQ(State.searchState, search::SearchState::Idle);
    EXPECT_EQ(State.statusPoll, search::StatusPoll::Off);
    EXPECT_TRUE(State.searchFinished);
    EXPECT_EQ(State.hintMove.IsEmpty(), decisive);
    EXPECT_EQ(State.pvFirst.IsEmpty(), decisive);
  }
}

INSTANTIATE_TEST_SUITE_P(Results, GameEndLines, testing::ValuesIn(gameEndCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Every Debian engine announces the result right after its mating move: one "bestmove" only,
// and no "result" back to the engine, which may already be pondering.
TEST_F(EngineOutput, ResultAfterMatingMoveGivesOneBestMove) {
  Start("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "", "");
  Feed("move a1a8");
  Feed("1-0 {White mates}");
  EXPECT_EQ(gui.Take(), "bestmove a1a8\ninfo string 1-0 {White mates}\n");
  EXPECT_EQ(engine.Take(), "");
  EXPECT_TRUE(State.gameEndedByEngine);
}

// A result during an analysis is shown; the analysis is answered on "stop" as always.
TEST_F(EngineOutput, ResultDuringAnAnalysisLeavesItToStop) {
  State.searchState = search::SearchState::Analysing;
  Feed("1-0 {White mates}");
  EXPECT_EQ(gui.Take(), "info string 1-0 {White mates}\n");
  EXPECT_FALSE(State.searchFinished);
  EXPECT_EQ(State.searchState, search::SearchState::Analysing);
  EXPECT_TRUE(State.gameEndedByEngine);
}

TEST_F(EngineOutput, ThinkingOnlyWhileASearchRuns) {
  State.searchFinished = true;
  Feed("9 156 84 591 Nf3 Nf6 c4");
  Feed("stat01: 95 890 7 12 30 Nf3");
  EXPECT_EQ(gui.Take(), "");
  EXPECT_EQ(State.searchState, search::SearchState::Thinking);

  State.searchFinished = false;
  State.statusPoll = search::StatusPoll::Armed;
  State.depthLimit = 8;
  Feed("   9 156 84 591 Nf3 Nf6 c4");
  EXPECT_EQ(gui.Take(), "info depth 9 score cp 156 time 840 nodes 591 nps 703 pv g1f3 g8f6 c2c4\n");
  EXPECT_EQ(engine.Take(), "?\n");
  EXPECT_EQ(Coordinates(State.pvFirst), "g1f3");
  EXPECT_EQ(Coordinates(State.pvSecond), "g8f6");
  EXPECT_EQ(State.statusPoll, search::StatusPoll::Sending);
  Feed("stat01: 95 890 7 12 30 Nf3");
  EXPECT_EQ(gui.Take(),
            "info time 950 nodes 890 nps 936 depth 7 currmovenumber 18 currmove g1f3\n");
  Feed("tellics say hello");
  EXPECT_EQ(gui.Take(), "");
  // Fairy-Max's answer to "?": it will not move on it, so the adapter answers at once from its
  // variation.
  Feed("Error (unknown command): ?");
  EXPECT_EQ(gui.Take(),
            "info string Kolvex answers for the engine: it passed its depth (1 this session)\n"
            "bestmove g1f3\n");
  EXPECT_TRUE(session.capabilities.refused.Refused(xboard::Command::Kind::MoveNow));
}

// The variation is read on the engine's position, which follows every change of engineGame.
TEST_F(EngineOutput, ThinkingReadsTheEnginePosition) {
  Start(StartPosition, "e4", "e4");
  Feed("5 10 1 100 e5 Nf3");
  EXPECT_EQ(gui.Take(), "info depth 5 score cp 10 time 10 nodes 100 nps 10000 pv e7e5 g1f3\n");
  Fill(State.engineGame, StartPosition, "");
  Feed("5 10 1 100 e5 Nf3");
  EXPECT_EQ(gui.Take(), "info depth 5 score cp 10 time 10 nodes 100 nps 10000 pv g1f3\n");
  Fill(State.engineGame, StartPosition, "d4 d5");
  Feed("5 10 1 100 c4");
  EXPECT_EQ(gui.Take(), "info depth 5 score cp 10 time 10 nodes 100 nps 10000 pv c2c4\n");
}

}  // namespace

namespace {

// A Chess960 game: the engine's castling in any of its forms is read, and the GUI gets it as the
// king taking its rook, in the best move, its ponder move and the variation alike.
class Chess960EngineOutput : public EngineOutput {
 protected:
  void Start960(const char* fen) {
    for (search::GameRecord* game : {&State.engineGame, &State.guiGame}) {
      search::ClearGame(*game);
      game->start.ReadFen(fen, true);
    }
    State.searchFinished = false;
    State.searchState = search::SearchState::Thinking;
  }
};

constexpr const char* KingOnD1 = "1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1K3R w KQkq - 0 1";

TEST_F(Chess960EngineOutput, CastlingInEveryFormReadsAsTheKingTakingItsRook) {
  const struct {
    const char* line;
    const char* toGui;
  } cases[] = {
      {"move O-O", "bestmove d1h1\n"},   {"move d1h1", "bestmove d1h1\n"},
      {"move d1g1", "bestmove d1h1\n"},  {"move O-O-O", "bestmove d1b1\n"},
      {"move d1b1", "bestmove d1b1\n"},  {"move 0-0-0", "bestmove d1b1\n"},
      // d1c1 is the king's step to c1, not castling.
      {"move d1c1", "bestmove d1c1\n"},
  };
  for (const auto& c : cases) {
    Start960(KingOnD1);
    Feed(c.line);
    EXPECT_EQ(gui.Take(), c.toGui) << c.line;
  }
}

TEST_F(Chess960EngineOutput, VariationAndPonderMoveInChess960Coordinates) {
  Start960(KingOnD1);
  Feed("5 30 10 1234 O-O O-O-O a2a3");
  EXPECT_EQ(gui.Take(), "info depth 5 score cp 30 time 100 nodes 1234 nps 12340 pv d1h1 d8b8 a2a3\n");
  Feed("move d1h1");
  EXPECT_EQ(gui.Take(), "bestmove d1h1 ponder d8b8\n");
}

// A castling move the position does not allow is an illegal move like any other.
TEST_F(Chess960EngineOutput, IllegalCastlingIsAnIllegalMove) {
  Start960("1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1KB2R w KQkq - 0 1");  // e1 holds a bishop
  Feed("move d1h1");
  // The position named as the GUI writes a Chess960 one: castling rights by rook file.
  EXPECT_EQ(gui.Take(),
            "info string Kolvex answers for the engine: its move \"move d1h1\" is illegal in "
            "1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1KB2R w HBhb - 0 1 (1 this session)\n"
            "bestmove b1a1\n");
  EXPECT_TRUE(State.engineGameUnknown);
}

}  // namespace
