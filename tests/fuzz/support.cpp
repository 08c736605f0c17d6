/*
 * Gives the fuzz targets their input and output helpers and their legality checks. A failed check
 * prints the broken rule with its detail and aborts, so nothing after it runs. CaptureChannels
 * points a session's two output channels at in-memory files that last for the whole process, and
 * Take returns and empties what has gathered there. The checks on engine lines turn the legal
 * moves of a position into coordinate text and look the line's words up in it. They work on
 * copies, so a caller's board is left as it was.
 */
#include "support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "chess/move_generator.h"
#include "search/position_command.h"

namespace fuzz {

const char* const Positions[] = {
    chess::StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3",
    "r3k2r/8/8/8/8/5b2/8/R3K2R w KQkq -",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -",
    "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - -",
    "7k/5Q2/6K1/8/8/8/8/8 b - -",
};
// The length can be taken with sizeof only here, because the header declares the array without a
// size.
const std::size_t PositionCount = sizeof Positions / sizeof Positions[0];

// abort runs no destructors of static objects, so scratch directories stay on disk after a failed
// check.
void Fail(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "\n*** broken invariant: %s\n*** %s\n", what.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    // Dropped wherever it stands, not only before a line feed: "a\rb\n" gives "ab".
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  // Empty lines inside the input are kept, but an input that ends in a line feed adds no empty
  // line after it.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// With MFD_CLOEXEC the descriptor is closed on exec, so a program started by a target does not
// inherit it.
Capture::Capture() : fd_(memfd_create("kolvex-fuzz-capture", MFD_CLOEXEC)) {
  Check(fd_ >= 0, "memfd_create");
}

Capture::~Capture() {
  close(fd_);
}

std::string Capture::Take() {
  // Writing through the descriptor moves its offset, so the offset tells how much was written
  // since the last rewind. pread below leaves that offset alone.
  const off_t end = lseek(fd_, 0, SEEK_CUR);
  std::string text(static_cast<std::size_t>(end > 0 ? end : 0), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = pread(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    // An early end or a read error stops the loop, and the text is then cut to the bytes that did
    // arrive.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  text.resize(done);
  // Both steps are needed: ftruncate does not move the offset, so without the rewind the next
  // write would land at the old place and leave zero bytes before it.
  lseek(fd_, 0, SEEK_SET);
  Check(ftruncate(fd_, 0) == 0, "ftruncate");
  return text;
}

Capture& GuiCapture() {
  static Capture capture;
  return capture;
}

Capture& EngineCapture() {
  static Capture capture;
  return capture;
}

// This does not empty the captures: text that an earlier input left there comes out with the next
// Take.
void CaptureChannels(core::Runtime& io) {
  io.gui.SetOutput(GuiCapture().Handle());
  io.engine.SetDirectOutput(EngineCapture().Handle());
}

// Unlike Lines, this keeps carriage returns.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

namespace {

struct Scratch {
  std::map<std::string, std::string> made;
  ~Scratch() {
    for (const auto& entry : made) {
      std::error_code ignored;
      // The error_code form keeps a file system error from throwing out of a destructor, which
      // would end the process.
      std::filesystem::remove_all(entry.second, ignored);
    }
  }
};

Scratch& Directories() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

std::string ScratchDirectory(const std::string& name) {
  Scratch& scratch = Directories();
  auto found = scratch.made.find(name);
  if (found != scratch.made.end()) return found->second;
  std::string templ =
      (std::filesystem::temp_directory_path() / ("kolvex-fuzz-" + name + "-XXXXXX")).string();
  // mkdtemp replaces the X's in templ itself, so the name stored and returned below is that of the
  // real directory.
  Check(mkdtemp(templ.data()) != nullptr, "mkdtemp", templ);
  scratch.made[name] = templ;
  return templ;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  Check(out.good(), "write " + path);
}

// choice must not be negative, since its remainder would then index before the list. The count is
// tested first because a remainder by zero is undefined.
chess::Move LegalMove(const chess::Board& position, int choice) {
  chess::Board board = position;
  chess::MoveGenerator generator;
  chess::MoveList legal;
  generator.GenerateLegal(board, legal);
  return legal.count == 0 ? chess::Move() : legal.moves[choice % legal.count];
}

bool KeepsLineLimit(const std::string& line) {
  // rfind with position 0 tests only the start of the line. "option name Hash type spin default 2"
  // counts as 26 characters, the part before " default "; an option without a default counts
  // whole.
  const std::size_t head = line.rfind("option ", 0) == 0 ? line.find(" default ") : line.npos;
  return (head == line.npos ? line.size() : head) <= 255;
}

std::string Coordinates(const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  return chess::MoveToCoordinates(move, buffer);
}

GameText GameText::Of(const search::GameRecord& record) {
  GameText text;
  char fen[chess::FenBufferSize];
  text.fen = record.start.WriteFen(fen);
  for (int i = 0; i < search::MoveCount(record); ++i)
    text.moves.push_back(Coordinates(record.moves[i]));
  return text;
}

std::string GameText::Command() const {
  std::string command = "position fen " + fen;
  if (!moves.empty()) command += " moves";
  for (const std::string& move : moves) command += " " + move;
  return command;
}

search::GameRecord GameText::Record() const {
  search::GameRecord record;
  search::ReadPositionCommand(Command(), record);
  return record;
}

chess::Board GameText::Position() const {
  return search::CurrentPosition(Record());
}

// One buffer serves all moves, as each text is stored as its own string before the next overwrites
// it.
std::vector<std::string> LegalCoordinates(const chess::Board& position) {
  chess::Board board = position;
  chess::MoveGenerator generator;
  chess::MoveList list;
  generator.GenerateLegal(board, list);
  std::vector<std::string> moves;
  char buffer[chess::CoordinateBufferSize];
  for (int i = 0; i < list.count; ++i)
    moves.push_back(chess::MoveToCoordinates(list.moves[i], buffer));
  return moves;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  for (const std::string& entry : list)
    if (entry == item) return true;
  return false;
}

namespace {

std::string Fen(const chess::Board& position) {
  char fen[chess::FenBufferSize];
  return position.WriteFen(fen);
}

}  // namespace

void CheckBestMove(const std::string& line, const chess::Board& position) {
  const std::vector<std::string> words = Words(line);
  // Must come before words[1] is used. Words after the move, such as a ponder move, are not
  // checked.
  Check(words.size() >= 2, "a bestmove line names a move", line);
  const std::vector<std::string> legal = LegalCoordinates(position);
  if (legal.empty()) {
    Check(words[1] == "0000", "bestmove 0000 where no move exists", line + " in " + Fen(position));
  } else {
    Check(Contains(legal, words[1]), "bestmove legal in the GUI's position",
          line + " in " + Fen(position));
  }
}

void CheckInfo(const std::string& line, const chess::Board& position, const chess::Board& pvStart) {
  const std::vector<std::string> words = Words(line);
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "currmove" && i + 1 < words.size()) {
      Check(Contains(LegalCoordinates(position), words[i + 1]), "currmove legal",
            line + " in " + Fen(position));
    }
    if (words[i] != "pv") continue;
    // Each move is looked up in the position its predecessors lead to, and played only after it
    // has passed, so that the next is judged one ply later.
    chess::Board board = pvStart;
    for (std::size_t k = i + 1; k < words.size(); ++k) {
      Check(Contains(LegalCoordinates(board), words[k]), "pv move legal in turn",
            line + " at " + words[k] + " from " + Fen(pvStart));
      chess::Move move = board.ReadMove(words[k].c_str());
      board.PlayMove(move);
    }
    // Every word after "pv" has been taken as a move, so nothing is left of the line to look at.
    return;
  }
}

}  // namespace fuzz
