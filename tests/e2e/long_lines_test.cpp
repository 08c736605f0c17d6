// Lines longer than the readers keep, from the engine and from the GUI: cut, noted once in the
// log, and the lines after them read as usual.
#include <gtest/gtest.h>

#include <string>

#include "output_session.h"
#include "platform/line_splitter.h"

namespace {

using e2e::FakeEngineSession;
using namespace std::chrono_literals;

// How often text occurs in the log.
int Occurrences(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TEST(LongLines, EngineLineIsCutAndTheNextLinesAreRead) {
  // A thinking line whose last word runs far past the limit, then the engine's move.
  const std::string start = "3 10 0 5 e2e4 e7e5 ";
  FakeEngineSession session("on go:\n  print " + start +
                            std::string(3 * platform::MaxLineBytes, 'x') + "\n  print move e2e4\n");
  ASSERT_TRUE(session.Start());
  std::vector<std::string> lines = session.SearchAndSettle("position startpos", 300ms);
  EXPECT_TRUE(
      e2e::Contains(lines, "info depth 3 score cp 10 time 0 nodes 5 pv e2e4 e7e5"));
  EXPECT_TRUE(e2e::Contains(lines, "bestmove e2e4 ponder e7e5"));
  session.Quit();
  const std::string log = session.Log();
  EXPECT_EQ(Occurrences(log,
                        "S- line from the engine longer than 65536 bytes: the rest of it is "
                        "dropped"),
            1);
  // The log holds the line as it was kept.
  const std::size_t keptWord = platform::MaxLineBytes - start.size();
  EXPECT_EQ(Occurrences(log, start + std::string(keptWord, 'x') + "\r\n"), 1);
  EXPECT_EQ(Occurrences(log, std::string(keptWord + 1, 'x')), 0);
}

TEST(LongLines, GuiLineIsCutAndTheNextLinesAreRead) {
  FakeEngineSession session("on d2d4: print move e7e5\n");
  ASSERT_TRUE(session.Start());
  // The GUI's position with a word far past the limit after its move: what is kept of it ends
  // in a word that is no move, so the position is refused and answered at once; the engine is
  // not asked to play it.
  session.Send("position startpos moves d2d4 " + std::string(2 * platform::MaxLineBytes, 'z'));
  session.Send("isready");
  std::vector<std::string> before;
  ASSERT_TRUE(session.Until("readyok", 5s, &before));
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove", 10s, &before), "bestmove 0000");
  EXPECT_TRUE(e2e::Contains(before, "info string position refused: move 2, " +
                                        std::string(32, 'z') +
                                        "..., is not legal where it stands; it is not searched "
                                        "(bestmove 0000)"));
  EXPECT_FALSE(e2e::Contains(session.EngineReceived(), "d2d4"));
  // The lines after it are read as usual.
  session.Send("position startpos moves d2d4");
  session.Send("go wtime 60000 btime 60000");
  EXPECT_EQ(session.Until("bestmove", 10s), "bestmove e7e5");
  session.Quit();
  EXPECT_TRUE(e2e::Contains(session.EngineReceived(), "d2d4"));
  EXPECT_EQ(Occurrences(session.Log(),
                        "** Adapter: line from the GUI longer than 65536 bytes: the rest of it is "
                        "dropped"),
            1);
}

}  // namespace
