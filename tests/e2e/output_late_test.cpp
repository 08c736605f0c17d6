// An engine that ignores "?": the adapter answers "stop" itself, and the engine's move that
// comes afterwards must not reach the GUI as a second "bestmove".
#include <gtest/gtest.h>

#include <algorithm>

#include "output_session.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;

// The engine reads nothing while it thinks on the first "go", for less than "?" may take (an
// engine deaf for longer is started again); it answers the second at once.
const char* const SlowFirstMove =
    "on go #1:\n  busy 400\n  print move e2e4\non go #2: print move d2d4\n"
    "on ping: print pong $1\n";

// With ping, the adapter's own answer is followed by "ping N" (after the "?" of "stop"), and
// everything before "pong N" is the old search's: here the GUI has already started its next
// search when the late move comes (soon enough after "?" that the engine is not started again).
TEST(LateAnswer, MoveBeforeTheAwaitedPongIsDropped) {
  FakeEngineSession session(SlowFirstMove, "ping=1 setboard=1 done=1");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  session.Send("isready");  // answered once the "go" is read
  ASSERT_TRUE(session.Until("readyok", 5s));
  session.Send("stop");
  std::optional<std::string> fallback = session.Until("bestmove ", 8s);
  ASSERT_TRUE(fallback.has_value());
  EXPECT_NE(*fallback, "bestmove e2e4");

  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  std::vector<std::string> lines;
  std::optional<std::string> best = session.Until("bestmove ", 10s, &lines);
  EXPECT_EQ(best, "bestmove d2d4");
  for (const std::string& line : session.LinesWithin(500ms)) lines.push_back(line);
  EXPECT_EQ(e2e::Count(lines, "bestmove"), 0);

  std::vector<std::string> received = session.EngineReceived();
  auto ping = std::find_if(received.begin(), received.end(),
                           [](auto& l) { return l.rfind("ping ", 0) == 0; });
  ASSERT_NE(ping, received.end());
  EXPECT_EQ(*(ping - 1), "?");
  EXPECT_NE(session.Log().find("S> move e2e4"), std::string::npos);
  session.Quit();
}

// Without ping, a move that arrives while no search is outstanding is late.
TEST(LateAnswer, MoveWhileNoSearchIsOutstandingIsDropped) {
  FakeEngineSession session(SlowFirstMove, "setboard=1 done=1");
  ASSERT_TRUE(session.Start());
  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  session.Send("isready");  // answered once the "go" is read
  ASSERT_TRUE(session.Until("readyok", 5s));
  session.Send("stop");
  ASSERT_TRUE(session.Until("bestmove ", 8s).has_value());
  // The late move comes about 400 ms after "go".
  std::vector<std::string> meanwhile = session.LinesWithin(1000ms);
  EXPECT_EQ(e2e::Count(meanwhile, "bestmove"), 0);
  EXPECT_NE(session.Log().find("S> move e2e4"), std::string::npos);

  session.Send("position startpos");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove ", 10s), "bestmove d2d4");
  session.Quit();
}

}  // namespace
