// What the fuzz targets share: the input as lines, a check that ends the run with a report,
// files that stand in for the two output channels, a scratch directory, and the legal moves of
// a position as the checks need them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/move.h"
#include "core/runtime.h"
#include "platform/os_io.h"
#include "search/game_record.h"

namespace fuzz {

// Reports a broken invariant and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] void Fail(const std::string& what, const std::string& detail);

inline void Check(bool holds, const std::string& what, const std::string& detail = "") {
  if (!holds) Fail(what, detail);
}

// The input as the line readers deliver it: a line feed ends a line, carriage returns are
// dropped; a last line without a line feed is kept (it could have had one).
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size);

// A file in memory that a channel writes to; Take returns what was written since the last call.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  platform::Handle Handle() const { return fd_; }
  std::string Take();

 private:
  int fd_ = -1;
};

// The captures both output channels write to once CaptureChannels has pointed a session's
// channels there.
void CaptureChannels(core::Runtime& io);
Capture& GuiCapture();
Capture& EngineCapture();

// The lines of a text, split at line feeds.
std::vector<std::string> SplitLines(const std::string& text);
std::vector<std::string> Words(const std::string& line);

// A fresh directory for this process, removed at exit; made once per name.
std::string ScratchDirectory(const std::string& name);
void WriteFile(const std::string& path, const std::string& content);

// Whether an "id" or option line keeps the 255-character limit of its buffer: the whole line,
// but for an option only up to its default, which a string's value and a combo's choices may
// follow whole.
bool KeepsLineLimit(const std::string& line);

// The legal move number choice (modulo their count) of position; empty when there is none.
chess::Move LegalMove(const chess::Board& position, int choice);
std::string Coordinates(const chess::Move& move);

// A game as the GUI gives it: a start FEN and moves in coordinates. Its record is filled by the
// "position" command's own reader, so the targets need not know how a record keeps its moves.
struct GameText {
  std::string fen;
  std::vector<std::string> moves;

  static GameText Of(const search::GameRecord& record);
  std::string Command() const;  // "position fen FEN moves ..."
  search::GameRecord Record() const;
  chess::Board Position() const;
};

// The legal moves of a position in coordinates (e7e8q).
std::vector<std::string> LegalCoordinates(const chess::Board& position);
bool Contains(const std::vector<std::string>& list, const std::string& item);

// Checks the words of a "bestmove" line: a legal move of position, or "0000" when it has none.
void CheckBestMove(const std::string& line, const chess::Board& position);
// Checks that every move after " pv " is legal in turn from pvStart, and that a currmove is
// legal in position.
void CheckInfo(const std::string& line, const chess::Board& position, const chess::Board& pvStart);

// Well-known positions: the start, Kiwipete, both sides promoting, en passant, castling
// through attacked squares, a mate and a stalemate.
extern const char* const Positions[];
extern const std::size_t PositionCount;

}  // namespace fuzz
