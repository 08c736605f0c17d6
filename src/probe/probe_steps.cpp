#include "probe/probe_steps.h"

#include <algorithm>

#include "platform/text.h"
#include "xboard/commands.h"
#include "xboard/position_setup.h"

namespace probe {
namespace {

constexpr std::int64_t NoFeatureWaitMs = 2000;
constexpr std::int64_t DoneWaitMs = 60000;
constexpr std::int64_t DefaultInitTime = 2;
constexpr std::int64_t MaxInitTime = 30;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool FlagOn(const std::vector<xboard::Feature>& features, std::string_view name) {
  return FeatureValue(features, name) == "1";
}

}  // namespace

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

std::string ProgramFileName(const std::string& program) {
  const std::size_t separator = program.find_last_of("/\\");
  return separator == std::string::npos ? program : program.substr(separator + 1);
}

void NoteFeature(Handshake& handshake, const xboard::Feature& feature, std::int64_t ms) {
  handshake.anyFeature = true;
  if (feature.name != "done") return;
  if (feature.value == "0" && handshake.done0Ms < 0) handshake.done0Ms = ms;
  if (feature.value == "1" && handshake.done1Ms < 0) handshake.done1Ms = ms;
}

std::int64_t FeatureWaitEnd(const Handshake& handshake) {
  if (handshake.done1Ms >= 0) return handshake.done1Ms;
  if (handshake.done0Ms >= 0) return handshake.done0Ms + DoneWaitMs;
  return NoFeatureWaitMs;
}

std::int64_t InitTimeFor(const Handshake& handshake) {
  if (handshake.done1Ms < 0) return DefaultInitTime;
  const std::int64_t room = std::min<std::int64_t>(handshake.done1Ms, MaxInitTime * 1000) * 2;
  return std::clamp<std::int64_t>((room + 999) / 1000, 1, MaxInitTime);
}

std::string FeatureValue(const std::vector<xboard::Feature>& features, std::string_view name) {
  for (auto it = features.rbegin(); it != features.rend(); ++it)
    if (it->name == name) return it->value;
  return {};
}

// White Ra1 and Kg6 (Kf6 for the mate in 2) against Kh8 and b7. Black's pawn gives it more than
// one move when it is mated in 1: some engines play a single legal move at once, unthought.
const MatePosition matePositions[3] = {
    {"mate in 1", "7k/1p6/6K1/8/8/8/8/R7 w - - 0 1"},
    {"mate in 2", "7k/1p6/5K2/8/8/8/8/R7 w - - 0 1"},
    {"mate in 1 against it", "7k/1p6/6K1/8/8/8/8/R7 b - - 0 1"},
};

std::string ThinkCommands(const char* fen, const std::vector<xboard::Feature>& features) {
  using K = xboard::Command::Kind;
  const bool edit = FeatureValue(features, "setboard") == "0";
  const xboard::Command setup = xboard::Setup(xboard::BuildPositionSetup(
      edit ? xboard::SetupForm::Edit : xboard::SetupForm::Setboard, fen, FlagOn(features, "san"),
      FlagOn(features, "usermove")));
  // "easy" before the engine thinks: some engines die on commands they get while pondering.
  const std::string think = xboard::Lines({setup, xboard::Simple(K::Easy), xboard::Simple(K::Post),
                                           xboard::MoveTime(ThinkSeconds), xboard::Simple(K::Go)});
  return edit ? think : xboard::Lines({xboard::Simple(K::New), xboard::Simple(K::Force)}) + "\n" + think;
}

bool ReadThinkingScore(std::string_view line, std::int64_t& score) {
  const std::vector<std::string_view> words = platform::Tokens(line);
  if (words.size() < 4 || !IsDigit(words[0][0]) || !IsDigit(words[2][0]) || !IsDigit(words[3][0]))
    return false;
  const char sign = words[1][0];
  if (!IsDigit(sign) && sign != '-' && sign != '+') return false;
  score = platform::ReadInt64(words[1]);
  return true;
}

bool IsMoveLine(std::string_view line) {
  const std::vector<std::string_view> words = platform::Tokens(line);
  if (words.size() < 2) return false;
  if (words[0] == "move") return true;
  return words.size() >= 3 && (IsDigit(words[0][0]) || words[0][0] == '.') && words[1] == "...";
}

}  // namespace probe
