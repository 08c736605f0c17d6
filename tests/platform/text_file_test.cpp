/*
 * Checks TextFile against real files in a directory of the test's own, comparing the exact bytes
 * on disk with the lines and positions it reports. Reading drops carriage returns and ends a line
 * at a line feed, while writing turns line ends into "\r\n". Reads run ahead of the caller, so
 * several tests mix reading with seeking or writing to show that the reported position is the one
 * that counts. The rest covers how opening, access rights, sharing between writers and failed
 * opens behave.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using platform::TextFile;

class TextFileTest : public test::TempDir {
 protected:
  // Collects lines until ReadLine returns false, and checks that this last call left the line
  // empty instead of holding the previous text. A last line without a line feed still counts as a
  // line.
  std::vector<std::string> ReadAllLines(const std::string& path, bool skipMark = false) {
    TextFile file;
    EXPECT_TRUE(file.Open(path, TextFile::Read, false, TextFile::OpenExisting, false));
    if (skipMark) file.SkipByteOrderMark();
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line)) lines.push_back(line);
    EXPECT_TRUE(line.empty());
    return lines;
  }

  // Opens for append, so lines land after whatever out.txt already holds; a caller that wants only
  // its own bytes must remove the file first.
  std::string WriteLines(const std::vector<std::string>& texts) {
    std::string path = PathOf("out.txt");
    TextFile file;
    EXPECT_TRUE(file.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
    for (const auto& text : texts) EXPECT_TRUE(file.WriteLine(text));
    file.Close();
    return ReadFileBytes(path);
  }
};

TEST_F(TextFileTest, ReadsLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A line feed ends a line, and a last piece counts only if something is left once carriage
  // returns are dropped: "\r\r\n\r" gives one empty line, not two. A NUL is an ordinary character,
  // hence the explicit lengths.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"\n", {""}},
      {"", {}},
      {"a\rb\n", {"ab"}},
      {"one\n\ntwo\n", {"one", "", "two"}},
      {"\r\r\n\r", {""}},
      {"x\ny\n", {"x", "y"}},
      {std::string("n\0ul\n", 5), {std::string("n\0ul", 4)}},
  };
  for (const auto& c : cases) {
    std::string path = WriteFileBytes("in.txt", c.bytes);
    EXPECT_EQ(ReadAllLines(path), c.lines) << "bytes '" << c.bytes << "'";
  }
}

TEST_F(TextFileTest, SkipsOneByteOrderMarkAtTheStart) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only a complete mark at the very start is skipped: a second one, one on a later line, or its
  // first two bytes alone stay in the text. A file holding just the mark has no lines, like an
  // empty file.
  const Case cases[] = {
      {mark + "a\r\nb", {"a", "b"}},
      {mark, {}},
      {mark + "\n", {""}},
      {mark + mark + "a", {mark + "a"}},
      {"a\n" + mark + "b\n", {"a", mark + "b"}},
      {"\xEF\xBBx\n", {"\xEF\xBBx"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::string path = WriteFileBytes("in.txt", c.bytes);
    EXPECT_EQ(ReadAllLines(path, true), c.lines) << "bytes '" << c.bytes << "'";
  }
  // The mark counts as read; after the first line nothing is skipped any more.
  std::string path = WriteFileBytes("in.txt", mark + "ab\n" + mark + "c");
  TextFile file;
  ASSERT_TRUE(file.Open(path, TextFile::Read, false, TextFile::OpenExisting, false));
  file.SkipByteOrderMark();
  EXPECT_EQ(file.Position(), 3u);
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  file.SkipByteOrderMark();
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, mark + "c");
}

TEST_F(TextFileTest, ReadsLinesLongerThanAReadBlock) {
  std::string longLine(10000, 'q');
  // The second line differs by its "z" and has no line feed, so mixing up the two long lines or
  // losing the unfinished end would show.
  std::string path = WriteFileBytes("in.txt", longLine + "\r\n" + longLine + "z");
  EXPECT_EQ(ReadAllLines(path), (std::vector<std::string>{longLine, longLine + "z"}));
}

TEST_F(TextFileTest, PositionCountsBytesConsumed) {
  // Positions count bytes in the file, including the dropped carriage return: "ab\r\n" ends at 4,
  // "cd\n" at 7 and "rest" at 11.
  std::string path = WriteFileBytes("in.txt", "ab\r\ncd\nrest");
  TextFile file;
  ASSERT_TRUE(file.Open(path, TextFile::Read, false, TextFile::OpenExisting, false));
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(file.Position(), 4u);
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(file.Position(), 7u);
  // Seeking back re-reads from there although the file was read ahead.
  ASSERT_TRUE(file.Seek(4));
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "cd");
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "rest");
  EXPECT_EQ(file.Position(), 11u);
  EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(TextFileTest, WriteAfterReadAheadLandsAtPosition) {
  std::string path = WriteFileBytes("in.txt", "first\nsecond\n");
  TextFile file;
  ASSERT_TRUE(file.Open(path, TextFile::ReadWrite, false, TextFile::OpenExisting, false));
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  // ReadLine consumed "first\n", so the position is 6 although more may have been read ahead. The
  // three bytes replace "sec" and move the position to 9.
  ASSERT_TRUE(file.Write("SEC", 3, file.Position()));
  EXPECT_EQ(file.Position(), 9u);
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "first\nSECond\n");
}

TEST_F(TextFileTest, WriteLineLineEnds) {
  // A lone line feed becomes "\r\n", an existing "\r\n" is kept, and a line end is added only when
  // the text does not end in a line feed. A carriage return without a line feed is plain text, so
  // "cr at end\r" gets a full "\r\n" after it.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\r\n"},
      {"abc", "abc\r\n"},
      {"x\r\ny", "x\r\ny\r\n"},
      {"ends\n", "ends\r\n"},
      {"ends\r\n", "ends\r\n"},
      {"a\nb\nc", "a\r\nb\r\nc\r\n"},
      {"lone\rcr", "lone\rcr\r\n"},
      {"cr at end\r", "cr at end\r\r\n"},
      {"\r\r\n", "\r\r\n"},
      {"\n\n", "\r\n\r\n"},
  };
  for (const auto& [text, bytes] : cases) {
    // WriteLines appends, so without the removal each case would also see the output of those
    // before it.
    std::filesystem::remove(PathOf("out.txt"));
    EXPECT_EQ(WriteLines({text}), bytes) << "text '" << text << "'";
  }
}

TEST_F(TextFileTest, AppendAcrossOpens) {
  std::string path = PathOf("log.txt");
  {
    // The inner scope lets the destructor close the file; while it was open for writing, the
    // second Open would be refused.
    TextFile file;
    ASSERT_TRUE(file.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
    EXPECT_EQ(file.Position(), 0u);
    ASSERT_TRUE(file.Write("0.000: ", 7, file.Position()));
    ASSERT_TRUE(file.WriteLine("first"));
  }
  TextFile file;
  ASSERT_TRUE(file.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
  // Opening for append starts at the end: 7 bytes of "0.000: " and 7 of "first\r\n" make 14, and
  // "second\r\n" adds 8 for 22.
  EXPECT_EQ(file.Position(), 14u);
  ASSERT_TRUE(file.WriteLine("second"));
  EXPECT_EQ(file.Position(), 22u);
  // Reopening the same object closes the old file first.
  ASSERT_TRUE(file.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
  ASSERT_TRUE(file.WriteLine("third"));
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "0.000: first\r\nsecond\r\nthird\r\n");
}

TEST_F(TextFileTest, WriteWithoutAppendOverwritesFromStart) {
  std::string path = WriteFileBytes("old.txt", "0123456789");
  TextFile file;
  ASSERT_TRUE(file.Open(path, TextFile::ReadWrite, false, TextFile::OpenAlways, false));
  // Each write goes to the offset given and leaves the other bytes alone, so opening did not
  // truncate: "ab" covers 0 and 1, "Z" covers 8, and the final "9" survives.
  ASSERT_TRUE(file.Write("ab", 2, 0));
  ASSERT_TRUE(file.Write("Z", 1, 8));
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "ab234567Z9");
}

TEST_F(TextFileTest, FailuresLeaveItClosed) {
  TextFile file;
  // Starts non-empty so that the check below proves a failed ReadLine clears its output.
  std::string line = "stale";
  EXPECT_FALSE(
      file.Open(PathOf("missing.txt"), TextFile::Read, false, TextFile::OpenExisting, false));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(file.Open("", TextFile::ReadWrite, false, TextFile::OpenAlways, false));
  EXPECT_FALSE(file.Open(dir_.string(), TextFile::Read, false, TextFile::OpenExisting, false));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Write("x", 1, 0));
  EXPECT_FALSE(file.Seek(0));
  EXPECT_FALSE(file.WriteLine("x"));
  EXPECT_EQ(file.Position(), 0u);
  file.Close();
  // OpenExisting must not create the file it fails to find.
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing.txt")));
}

TEST_F(TextFileTest, OneWriterAtATime) {
  std::string path = PathOf("log.txt");
  TextFile first;
  TextFile second;
  ASSERT_TRUE(first.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
  ASSERT_TRUE(first.WriteLine("first"));
  // A second writer would write over the first one's lines.
  EXPECT_FALSE(second.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_FALSE(second.WriteLine("torn"));
  // Others may read it meanwhile.
  EXPECT_EQ(ReadFileBytes(path), "first\r\n");
  // Closing gives up the exclusive right to write, so the second writer can now open and append
  // after the first one's line.
  first.Close();
  ASSERT_TRUE(second.Open(path, TextFile::ReadWrite, true, TextFile::OpenAlways, false));
  ASSERT_TRUE(second.WriteLine("second"));
  second.Close();
  EXPECT_EQ(ReadFileBytes(path), "first\r\nsecond\r\n");
}

TEST_F(TextFileTest, PlainFileOnlyRefusesDevicesAndDirectories) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  TextFile file;
  // A device is accepted by OpenExisting. The file is still open when the next call is refused, so
  // IsOpen being false also shows that a failed Open leaves the earlier file closed.
  EXPECT_TRUE(file.Open(device, TextFile::Read, false, TextFile::OpenExisting, false));
  EXPECT_FALSE(file.Open(device, TextFile::Read, false, TextFile::OpenExistingPlainFile, false));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(
      file.Open(dir_.string(), TextFile::Read, false, TextFile::OpenExistingPlainFile, false));
  EXPECT_FALSE(file.Open(PathOf("missing.txt"), TextFile::Read, false,
                         TextFile::OpenExistingPlainFile, false));
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing.txt")));
  std::string path = WriteFileBytes("plain.txt", "line\n");
  ASSERT_TRUE(file.Open(path, TextFile::Read, false, TextFile::OpenExistingPlainFile, false));
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "line");
  EXPECT_FALSE(file.ReadLine(line));
}

TEST_F(TextFileTest, ReadAccessCannotWrite) {
  std::string path = WriteFileBytes("ro.txt", "keep\n");
  TextFile file;
  ASSERT_TRUE(file.Open(path, TextFile::Read, false, TextFile::OpenExisting, false));
  // The refusal comes from the access chosen at Open, not from the file's permissions, as the test
  // has just written the file itself.
  EXPECT_FALSE(file.WriteLine("overwrite"));
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), "keep\n");
}

}  // namespace
