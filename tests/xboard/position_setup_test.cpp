/*
 * Checks the exact text BuildPositionSetup produces to give an engine a position, in three forms:
 * one setboard line with the whole FEN, or an edit session in the Edit or CbEdit form. Each row
 * names the form, the FEN and two move-format flags, and the parameterised test compares the
 * result as one string, so the order of commands and the final newline count too.
 */
#include "xboard/position_setup.h"

#include <gtest/gtest.h>

#include <string>

namespace xboard {
namespace {

struct SetupCase {
  const char* name;
  xboard::SetupForm mode;
  const char* fen;
  // With usermove, shapes only the a2a3 sent when Black is to move: a3, usermove a2a3 or usermove
  // a3. Setboard ignores both flags.
  bool san;
  bool usermove;
  const char* text;
};

class PositionSetupTest : public testing::TestWithParam<SetupCase> {};

TEST_P(PositionSetupTest, BuildsTheText) {
  const SetupCase& c = GetParam();
  EXPECT_EQ(BuildPositionSetup(c.mode, c.fen, c.san, c.usermove),
            c.text);
}

// These two differ only in the side to move. For Black the text plays a White pawn move from the
// start position to pass the turn, and it must come before edit, whose # clears the board.
constexpr const char* KingsBlack = "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1";
constexpr const char* KingsWhite = "4k3/8/8/8/4P3/8/8/4K3 w - - 0 1";

// Pieces go White first, then Black after a c, from rank 1 up and file a to h. CbEdit adds four
// castling lines, so w Kq gives +w00, -w000, -b00, +b000, and then the en passant square if there
// is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionSetupTest,
    testing::Values(
        SetupCase{"Setboard", xboard::SetupForm::Setboard,
                  "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", false, false,
                  "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n"},
        SetupCase{"SetboardIgnoresFeatures", xboard::SetupForm::Setboard, KingsWhite, true, true,
                  "setboard 4k3/8/8/8/4P3/8/8/4K3 w - - 0 1\n"},
        SetupCase{"EditBlack", xboard::SetupForm::Edit, KingsBlack, false, false,
                  "new\nforce\na2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n.\n"},
        SetupCase{"EditBlackSan", xboard::SetupForm::Edit, KingsBlack, true, false,
                  "new\nforce\na3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n.\n"},
        SetupCase{"EditBlackUsermove", xboard::SetupForm::Edit, KingsBlack, false, true,
                  "new\nforce\nusermove a2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n.\n"},
        SetupCase{"EditBlackSanUsermove", xboard::SetupForm::Edit, KingsBlack, true, true,
                  "new\nforce\nusermove a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n.\n"},
        SetupCase{"EditWhite", xboard::SetupForm::Edit, KingsWhite, false, false,
                  "new\nedit\n#\nKe1\nPe4\nc\nKe8\nc\nc\n.\n"},
        SetupCase{"CbEditBlackNoRights", xboard::SetupForm::CbEdit, KingsBlack, false, false,
                  "new\nforce\na2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n-w00\n-w000\n-b00\n-b000\n.\n"},
        SetupCase{"CbEditWhiteRights", xboard::SetupForm::CbEdit, "r3k2r/p7/8/8/8/8/7P/R3K2R w Kq - 0 1",
                  false, false,
                  "new\nedit\n#\nRa1\nKe1\nRh1\nPh2\nc\nPa7\nRa8\nKe8\nRh8\nc\n+w00\n-w000\n-b00\n"
                  "+b000\nc\n.\n"},
        SetupCase{"CbEditEnPassant", xboard::SetupForm::CbEdit, "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", false,
                  false,
                  "new\nforce\na2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n-w00\n-w000\n-b00\n-b000\n"
                  "ep e3\n.\n"},
        SetupCase{"EditDropsEnPassant", xboard::SetupForm::Edit, "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", false,
                  false, "new\nforce\na2a3\nedit\n#\nKe1\nPe4\nc\nKe8\nc\n.\n"},
        // Black pieces are named in upper case too.
        SetupCase{"EditPieceLetters", xboard::SetupForm::Edit, "qrbnk3/p7/8/8/8/8/8/4K3 w - - 0 1", false,
                  false, "new\nedit\n#\nKe1\nc\nPa7\nQa8\nRb8\nBc8\nNd8\nKe8\nc\nc\n.\n"}),
    [](const testing::TestParamInfo<SetupCase>& p) { return p.param.name; });

}  // namespace
}  // namespace xboard
