// The probe's decisions, each over explicit inputs: its arguments, the wait for the engine's
// features, the mate positions and what the engine prints about them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xboard/features.h"
#include "xboard/variants.h"

namespace probe {

struct Arguments {
  std::string outputFile;          // empty: standard output
  std::vector<std::string> words;  // the engine's program and its arguments
};

// Reads "[-o FILE] PROGRAM [ARGUMENTS...]" (the words after the probe's own name); false when
// PROGRAM is missing or -o has no FILE.
bool ReadArguments(const std::vector<std::string>& args, Arguments& out);

// The program's file name, without its directory.
std::string ProgramFileName(const std::string& program);

// The system's path conventions, for ProgramAsWritten.
struct PathStyle {
  char separator;   // '/' or '\\'
  bool ignoreCase;  // names differ by more than ASCII letter case (Windows)
};

// How the definition file names the program, so that the adapter finds the same file wherever
// it is started: a bare name found outside currentDirectory (on the PATH) as given; otherwise
// the file's full path, or its path relative to the definition file's folder when one of the
// two folders holds the other. given is the program as the probe was told it, path the file
// that ran (a full path), currentDirectory and definitionFile full paths (definitionFile empty
// when the file goes to standard output).
std::string ProgramAsWritten(const std::string& given, const std::string& path,
                             const std::string& currentDirectory, const std::string& definitionFile,
                             PathStyle style);

// What the handshake has seen, in ms after "protover 2"; -1 for not seen.
struct Handshake {
  bool anyFeature = false;
  std::int64_t done0Ms = -1;
  std::int64_t done1Ms = -1;
};

// Notes one feature read at ms.
void NoteFeature(Handshake& handshake, const xboard::Feature& feature, std::int64_t ms);
// When the wait for features ends, in ms after "protover 2": at done=1; 60 s after done=0;
// otherwise after 2 s.
std::int64_t FeatureWaitEnd(const Handshake& handshake);
// The InitTime for the engine: the adapter goes on at done=1 however early it comes, so this is
// only its longest wait for it: twice the time the engine needed, in whole seconds rounded up,
// from 1 to 30 (the range the GUI is shown). The adapter's default of 2 when done=1 never
// came: then InitTime is the wait at every start.
std::int64_t InitTimeFor(const Handshake& handshake);

// The value of the last feature of that name, or empty.
std::string FeatureValue(const std::vector<xboard::Feature>& features, std::string_view name);

struct MatePosition {
  const char* what;  // for messages
  const char* fen;
};
// Mates in 1, 2 and 3 for the side to move, then mates in 1, 2 and 3 against it, in this order.
inline constexpr int MatePositionCount = 6;
extern const MatePosition matePositions[MatePositionCount];

// How long the engine thinks on each mate position, in seconds ("st").
inline constexpr int ThinkSeconds = 2;

// The commands that set up fen as the adapter does ("new", "force", then setboard, or edit when
// setboard=0) and let the engine think on it for ThinkSeconds, pondering off.
std::string ThinkCommands(const char* fen, const std::vector<xboard::Feature>& features);

// Whether line is the engine's refusal of the set-up ("Error (command not legal now):
// setboard", "Illegal position", "tellusererror ... edit ..."), after which it would think on
// another position than the one it was given.
bool IsSetupRefusal(std::string_view line);
// Whether line is one only a UCI engine writes: "id name ...", "id author ...", "uciok".
bool IsUciLine(std::string_view line);

// The score of a thinking line ("PLY SCORE TIME NODES PV..."); false when line is none.
bool ReadThinkingScore(std::string_view line, std::int64_t& score);
// Whether line is the engine's move: "move X", or the old form "N. ... X".
bool IsMoveLine(std::string_view line);
// The move of a move line (X); empty for any other line.
std::string MoveOfLine(std::string_view line);

// Chess960's castling. Why the engine cannot play Chess960 behind the adapter, from its
// features; empty when it can (it lists fischerandom and takes setboard).
std::string WhyNoChess960(const std::vector<xboard::Feature>& features);
// The forms the probe offers, in the order it tries them: the protocol's O-O first.
inline constexpr xboard::CastlingForm castlingForms[3] = {
    xboard::CastlingForm::CastlingNotation, xboard::CastlingForm::KingTakesRook,
    xboard::CastlingForm::KingToSquare};
// The Chess960 position the engine is offered castling in: White's king on d1 castles short
// with the rook on h1, written O-O, d1h1 or d1g1 (no king step reads as any of them).
inline constexpr const char* CastlingFen = "1r1k3r/pppppppp/8/8/8/8/PPPPPPPP/1R1K3R w KQkq - 0 1";
// White's short castling there in a form.
std::string CastlingText(xboard::CastlingForm form);
// The commands that start a Chess960 game from CastlingFen, play White's castling in the form
// and let the engine move for Black within a second, pondering off.
std::string CastlingCommands(xboard::CastlingForm form, const std::vector<xboard::Feature>& features);
// Whether the engine's move is Black's, legal after White's castling: it took the text as the
// castling (an engine that dropped it would move for White).
bool AnswersTheCastling(std::string_view move);
// Whether an engine line says it did not take the move text: "Illegal move ..." or
// "Error ..." naming it.
bool IsRefusal(std::string_view line, std::string_view text);

}  // namespace probe
