/*
 * Turns plain inputs into the probe's decisions, with no reading, writing or clock of its own:
 * lines, feature lists and times in milliseconds come in as arguments. The feature list drives
 * much of it: the wait for features and the start-up time come from when "done" was seen, and the
 * command builders look up setboard, san and usermove. The line readers then classify what the
 * engine prints back, judging mostly by its first words. For castling, WhyNoChess960 comes first,
 * since CastlingCommands sends setboard without checking that the engine takes it.
 */
#include "probe/probe_steps.h"

#include <algorithm>

#include "chess/board.h"
#include "platform/text.h"
#include "xboard/commands.h"
#include "xboard/position_setup.h"

namespace probe {
namespace {

constexpr std::int64_t NoFeatureWaitMs = 2000;
constexpr std::int64_t DoneWaitMs = 60000;
// This and MaxInitTime are seconds, while the two waits above are milliseconds; InitTimeFor
// converts between them.
constexpr std::int64_t DefaultInitTime = 2;
constexpr std::int64_t MaxInitTime = 30;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool FlagOn(const std::vector<xboard::Feature>& features, std::string_view name) {
  return FeatureValue(features, name) == "1";
}

// With a backslash as separator a slash separates too; with a slash as separator a backslash is an
// ordinary character of a name.
bool IsPathSeparator(char c, PathStyle style) {
  return c == style.separator || (style.separator == '\\' && c == '/');
}

// The folders of a full path, the file's own name left out; "C:" or "" (the root) first.
std::vector<std::string> FoldersOf(const std::string& path, PathStyle style) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (!IsPathSeparator(c, style)) {
      part += c;
      continue;
    }
    // A leading separator pushes an empty part, so "/usr/bin/eng" gives "", "usr", "bin" and
    // "C:\a\eng.exe" gives "C:", "a".
    parts.push_back(part);
    part.clear();
  }
  return parts;  // the last part, the file name, is not among them
}

bool SameName(const std::string& a, const std::string& b, PathStyle style) {
  return style.ignoreCase ? platform::EqualsIgnoreCase(a, b) : a == b;
}

}  // namespace

// Only a leading "-o" is the probe's own; one after PROGRAM stays among the engine's arguments. On
// false, out may already hold the output file.
bool ReadArguments(const std::vector<std::string>& args, Arguments& out) {
  out = Arguments{};
  std::size_t first = 0;
  if (!args.empty() && args[0] == "-o") {
    if (args.size() < 2 || args[1].empty()) return false;
    out.outputFile = args[1];
    first = 2;
  }
  if (first >= args.size() || args[first].empty()) return false;
  out.words.assign(args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
  return true;
}

std::string ProgramAsWritten(const std::string& given, const std::string& path,
                             const std::string& currentDirectory, const std::string& definitionFile,
                             PathStyle style) {
  // With backslash paths a slash or a colon also makes a name not bare, so "C:eng.exe" counts as a
  // path.
  const bool bare = given.find(style.separator) == std::string::npos &&
                    (style.separator != '\\' || given.find_first_of("/:") == std::string::npos);
  const std::vector<std::string> programFolders = FoldersOf(path, style);
  std::string here = currentDirectory;
  // FoldersOf drops whatever follows the last separator, so without this one the current folder
  // itself would be lost: "/home/u" would give only "" and "home". A root that already ends in one
  // must not get a second, which would add an empty folder.
  if (here.empty() || !IsPathSeparator(here.back(), style)) here += style.separator;
  const std::vector<std::string> hereFolders = FoldersOf(here, style);
  auto same = [&](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameName(a[i], b[i], style)) return false;
    return true;
  };
  // A bare name whose file lies in the current directory goes on to the path forms below, because
  // the name alone would depend on where the adapter is started.
  if (bare && !same(programFolders, hereFolders)) return given;
  if (definitionFile.empty()) return path;
  const std::vector<std::string> definitionFolders = FoldersOf(definitionFile, style);
  // Counts the leading folders both paths share. Programs on another drive share none and so keep
  // their full path.
  std::size_t common = 0;
  while (common < programFolders.size() && common < definitionFolders.size() &&
         SameName(programFolders[common], definitionFolders[common], style))
    ++common;
  // Neither folder holds the other: the full path.
  if (common < programFolders.size() && common < definitionFolders.size()) return path;
  // At most one of the two loops runs, as one folder list is used up by now. From "/a/x.ini" the
  // program "/a/b/eng" becomes "b/eng"; from "/a/b/x.ini" the program "/a/eng" becomes "../eng";
  // in the same folder the file name is left.
  std::string relative;
  for (std::size_t i = common; i < definitionFolders.size(); ++i)
    relative += std::string("..") + style.separator;
  for (std::size_t i = common; i < programFolders.size(); ++i)
    relative += programFolders[i] + style.separator;
  return relative + ProgramFileName(path);
}

std::string ProgramFileName(const std::string& program) {
  const std::size_t separator = program.find_last_of("/\\");
  return separator == std::string::npos ? program : program.substr(separator + 1);
}

void NoteFeature(Handshake& handshake, const xboard::Feature& feature, std::int64_t ms) {
  handshake.anyFeature = true;
  if (feature.name != "done") return;
  // The first time is kept for each value, so an engine that repeats done=0 cannot push its
  // deadline back.
  if (feature.value == "0" && handshake.done0Ms < 0) handshake.done0Ms = ms;
  if (feature.value == "1" && handshake.done1Ms < 0) handshake.done1Ms = ms;
}

std::int64_t FeatureWaitEnd(const Handshake& handshake) {
  // done=1 is tested first because it ends the wait even when done=0 came before. With done=0 at
  // 300 ms and nothing after it, the wait ends at 60300.
  if (handshake.done1Ms >= 0) return handshake.done1Ms;
  if (handshake.done0Ms >= 0) return handshake.done0Ms + DoneWaitMs;
  return NoFeatureWaitMs;
}

std::int64_t InitTimeFor(const Handshake& handshake) {
  if (handshake.done1Ms < 0) return DefaultInitTime;
  // The cap comes before the doubling, so a huge time cannot overflow.
  const std::int64_t room = std::min<std::int64_t>(handshake.done1Ms, MaxInitTime * 1000) * 2;
  // Adding 999 rounds up: done=1 at 1200 ms gives 2400, hence 3 seconds. At 0 ms the division
  // gives 0, which the clamp raises to 1.
  return std::clamp<std::int64_t>((room + 999) / 1000, 1, MaxInitTime);
}

std::string FeatureValue(const std::vector<xboard::Feature>& features, std::string_view name) {
  // Searched from the back, so a feature sent again overrides its earlier value. A missing feature
  // reads the same as an empty one.
  for (auto it = features.rbegin(); it != features.rend(); ++it)
    if (it->name == name) return it->value;
  return {};
}

// Black's Kh8 is shut in by White's Kg6 and the pawn on h7; White's knight mates on f7, one knight
// move off for the mates in 1, two for the mates in 2 and three for the mates in 3. Black's pawn
// gives it more than one move when it is to move: some engines play a single legal move at once,
// unthought.
const MatePosition matePositions[MatePositionCount] = {
    {"mate in 1", "7k/1p5P/6K1/4N3/8/8/8/8 w - - 0 1"},
    {"mate in 2", "7k/1p5P/6K1/8/4N3/8/8/8 w - - 0 1"},
    {"mate in 3", "7k/1p5P/6K1/8/8/8/8/4N3 w - - 0 1"},
    {"mate in 1 against it", "7k/1p5P/6K1/4N3/8/8/8/8 b - - 0 1"},
    {"mate in 2 against it", "7k/1p5P/6K1/8/4N3/8/8/8 b - - 0 1"},
    {"mate in 3 against it", "7k/1p5P/6K1/8/8/8/8/4N3 b - - 0 1"},
};

std::string ThinkCommands(const char* fen, const std::vector<xboard::Feature>& features) {
  using K = xboard::Command::Kind;
  // Only an explicit "0" selects edit; an engine that says nothing of setboard is sent setboard.
  const bool edit = FeatureValue(features, "setboard") == "0";
  const xboard::Command setup = xboard::Setup(xboard::BuildPositionSetup(
      edit ? xboard::SetupForm::Edit : xboard::SetupForm::Setboard, fen, FlagOn(features, "san"),
      FlagOn(features, "usermove")));
  // "force" before the set-up, as the adapter sends it: some engines take "setboard" only then.
  // "easy" before the engine thinks: some engines die on commands they get while pondering.
  return xboard::Lines({xboard::Simple(K::New), xboard::Simple(K::Force), setup,
                        xboard::Simple(K::Easy), xboard::Simple(K::Post),
                        xboard::MoveTime(ThinkSeconds), xboard::Simple(K::Go)});
}

// Both tests are needed: "Illegal move: e2e4" passes the first but names no set-up word, so it is
// no refusal. "Error" is matched as a prefix to allow punctuation after it.
bool IsSetupRefusal(std::string_view line) {
  const std::string first = platform::Token(line, 1);
  if (first.rfind("Error", 0) != 0 && first != "Illegal" && first != "tellusererror") return false;
  for (std::string_view word : {"setboard", "edit", "position"})
    if (line.find(word) != std::string_view::npos) return true;
  return false;
}

bool IsUciLine(std::string_view line) {
  const std::string first = platform::Token(line, 1);
  if (first == "uciok") return platform::Tokens(line).size() == 1;
  const std::string second = platform::Token(line, 2);
  return first == "id" && (second == "name" || second == "author");
}

bool ReadThinkingScore(std::string_view line, std::int64_t& score) {
  const std::vector<std::string_view> words = platform::Tokens(line);
  // The count is tested before any word is indexed, and only first characters are checked, so a
  // ply such as "9." passes. "9 -35 12 3456 e2e4" gives -35; score is left alone on false.
  if (words.size() < 4 || !IsDigit(words[0][0]) || !IsDigit(words[2][0]) || !IsDigit(words[3][0]))
    return false;
  const char sign = words[1][0];
  if (!IsDigit(sign) && sign != '-' && sign != '+') return false;
  score = platform::ReadInt64(words[1]);
  return true;
}

// A true result guarantees the words MoveOfLine picks: the second after "move", the third in "12.
// ... e7e5".
bool IsMoveLine(std::string_view line) {
  const std::vector<std::string_view> words = platform::Tokens(line);
  if (words.size() < 2) return false;
  if (words[0] == "move") return true;
  return words.size() >= 3 && (IsDigit(words[0][0]) || words[0][0] == '.') && words[1] == "...";
}

std::string MoveOfLine(std::string_view line) {
  if (!IsMoveLine(line)) return {};
  const std::vector<std::string_view> words = platform::Tokens(line);
  return std::string(words[0] == "move" ? words[1] : words[2]);
}

std::string WhyNoChess960(const std::vector<xboard::Feature>& features) {
  if (!xboard::ListsVariant(xboard::ReadVariantList(FeatureValue(features, "variants")),
                            xboard::Chess960Variant))
    return "the engine lists no fischerandom";
  if (FeatureValue(features, "setboard") == "0")
    return "the engine takes no setboard, and edit cannot carry Chess960's castling rights";
  return "";
}

std::string CastlingText(xboard::CastlingForm form) {
  switch (form) {
    case xboard::CastlingForm::KingTakesRook:
      return "d1h1";
    case xboard::CastlingForm::KingToSquare:
      return "d1g1";
    case xboard::CastlingForm::CastlingNotation:
      break;
  }
  // Reached by the break for CastlingNotation.
  return "O-O";
}

std::string CastlingCommands(xboard::CastlingForm form,
                             const std::vector<xboard::Feature>& features) {
  using K = xboard::Command::Kind;
  // In force mode the engine takes White's castling without replying; "go" then sets it to play
  // the side to move, Black.
  return xboard::Lines({xboard::Simple(K::New), xboard::Variant(xboard::Chess960Variant),
                        xboard::Simple(K::Force),
                        xboard::Setup(xboard::BuildPositionSetup(xboard::SetupForm::Setboard,
                                                                 CastlingFen, false, false)),
                        xboard::Move(CastlingText(form), FlagOn(features, "usermove")),
                        xboard::Simple(K::Easy), xboard::MoveTime(1),
                        xboard::Simple(K::Go)});
}

bool AnswersTheCastling(std::string_view move) {
  chess::Board board;
  board.ReadFen(CastlingFen, true);
  // The king-takes-rook text serves here whichever form the engine was offered, since the
  // resulting position is the same.
  chess::Move castling = board.ReadMove("d1h1");
  if (!board.PlayMove(castling)) return false;
  // ReadMove takes a C string, which a view need not end as, so a copy is made, cut to 20
  // characters.
  const std::string text(move.substr(0, 20));
  return !board.ReadMove(text.c_str()).IsEmpty();
}

// The line must also contain the move text, so an error about another command, such as "Error
// (unknown command): easy", does not count against "O-O".
bool IsRefusal(std::string_view line, std::string_view text) {
  return (line.starts_with("Illegal move") || line.starts_with("Error")) &&
         line.find(text) != std::string_view::npos;
}

}  // namespace probe
