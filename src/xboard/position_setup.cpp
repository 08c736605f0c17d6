/*
 * Writes the commands that bring an engine to a FEN position. Setboard passes the FEN on as it is;
 * the edit forms read it into a board, settle who is to move, clear the engine's board with "#"
 * and list White's pieces before Black's.
 */
#include "xboard/position_setup.h"

#include "chess/board.h"

namespace xboard {

namespace {

// Squares are numbered 16 to a rank, with gaps that OnBoard skips: a pawn on 20 is file 4, rank 1,
// hence "Pe2". The closing "c" switches the colour being edited, so White's call must come first.
void AppendPieces(const chess::Board& board, bool black, std::string& text) {
  for (int square = 0; square < 128; ++square) {
    if (!chess::OnBoard(square)) continue;
    const std::int32_t code = board.squares[square];
    if (code == chess::Empty || (code > 6) != black) continue;
    const char letter = chess::PieceLetter(code);
    text += letter == ' ' ? 'P' : letter;
    text += static_cast<char>('a' + square % 16);
    text += static_cast<char>('1' + square / 16);
    text += '\n';
  }
  text += "c\n";
}

}  // namespace

std::string BuildPositionSetup(SetupForm mode, const char* fen, bool san, bool usermove) {
  if (mode == SetupForm::Setboard)
    return std::string("setboard ") + (fen ? fen : "") + "\n";

  chess::Board board;
  board.ReadFen(fen ? fen : "");
  const bool whiteToMove = board.sideToMove == chess::White;
  std::string text;
  if (whiteToMove) {
    text = "new\nedit\n#\n";
  } else {
    // A dummy move by White leaves Black on move before the board is cleared.
    text = "new\nforce\n";
    // "force" keeps the engine from replying to this move, which must be in the notation it takes.
    if (usermove) text += "usermove ";
    text += san ? "a3\nedit\n#\n" : "a2a3\nedit\n#\n";
  }
  AppendPieces(board, false, text);
  AppendPieces(board, true, text);
  if (mode == SetupForm::CbEdit) {
    text += board.castling & chess::CastleWK ? "+w00\n" : "-w00\n";
    text += board.castling & chess::CastleWQ ? "+w000\n" : "-w000\n";
    text += board.castling & chess::CastleBK ? "+b00\n" : "-b00\n";
    text += board.castling & chess::CastleBQ ? "+b000\n" : "-b000\n";
    if (chess::OnBoard(board.epSquare)) {
      text += "ep ";
      text += static_cast<char>('a' + board.epSquare % 16);
      text += static_cast<char>('1' + board.epSquare / 16);
      text += '\n';
    }
  }
  if (whiteToMove) text += "c\n";
  text += ".\n";
  return text;
}

}  // namespace xboard
