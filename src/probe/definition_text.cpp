#include "probe/definition_text.h"

#include <algorithm>

#include "config/definition_writer.h"
#include "config/mate_score.h"
#include "config/settings.h"
#include "platform/text.h"

namespace probe {
namespace {

// The [EXTRAS] section: entries in the order they were offered, a comment for each that cannot
// be written; a name is taken by the first entry that has it.
class ExtrasSection {
 public:
  void Add(const config::EngineOption& option, const std::string& origin) {
    std::string why = config::WhyNotWritable(option);
    if (why.empty() && std::find(names_.begin(), names_.end(), option.name) != names_.end())
      why = "its name is taken by an earlier option";
    if (!why.empty()) {
      Refuse(origin, why);
      return;
    }
    names_.push_back(option.name);
    text_ += config::ExtrasLine(option) + "\n";
  }
  void Refuse(const std::string& origin, const std::string& why) {
    text_ += "; " + origin + " not written: " + why + "\n";
  }
  void Comment(const std::string& text) { text_ += "; " + text + "\n"; }
  const std::string& Text() const { return text_; }

 private:
  std::vector<std::string> names_;
  std::string text_;
};

config::EngineOption ThreadsOption() {
  config::EngineOption option;
  option.name = "Threads";
  option.command = "cores %i";
  option.type = config::OptionType::Spin;
  option.defaultText = "1";
  option.minText = "1";
  option.maxText = std::to_string(ThreadsMaximum);
  return option;
}

config::EngineOption TablebaseOption(const std::string& format) {
  config::EngineOption option;
  option.name = format + " path";
  option.command = "egtpath " + platform::LiteralTemplate(format) + " %s";
  option.type = config::OptionType::String;
  option.defaultText = config::EmptyText;
  return option;
}

std::string ExtrasText(const Findings& findings) {
  ExtrasSection extras;
  for (const xboard::Feature& feature : findings.features) {
    if (feature.name != "option") continue;
    const std::string origin = "option \"" + feature.value + "\"";
    xboard::OptionFeature read = xboard::ReadOptionFeature(feature.value);
    if (read.read)
      extras.Add(read.option, origin);
    else
      extras.Refuse(origin, read.why);
  }
  if (FeatureValue(findings.features, "smp") == "1") {
    extras.Comment("smp=1: the engine takes \"cores N\"; a GUI offers no more threads than its "
                   "machine has");
    extras.Add(ThreadsOption(), "smp=1");
  }
  for (const xboard::Feature& feature : findings.features) {
    if (feature.name != "egt") continue;
    for (std::string_view format : platform::Tokens(feature.value, ","))
      extras.Add(TablebaseOption(platform::Trim(format)),
                 "egt format \"" + std::string(format) + "\"");
  }
  return extras.Text();
}

std::string JoinScores(const std::int64_t* scores, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : ", ") + std::to_string(scores[i]);
  return text;
}

std::string MateScoreLine(const MateScores& mate) {
  if (mate.count < MatePositionCount) return "; MateScore not written: " + mate.why + "\n";
  constexpr int N = config::MeasuredMates;
  static_assert(MatePositionCount == 2 * N);
  std::int64_t mateIn[N], matedIn[N];
  std::copy(mate.scores, mate.scores + N, mateIn);
  std::copy(mate.scores + N, mate.scores + 2 * N, matedIn);
  config::MateScoreRule rule;
  if (config::FitMateScore(mateIn, matedIn, rule))
    return "MateScore = " + config::MateScoreText(rule) + "\n";
  return "; MateScore not written: the engine scored the mates in 1, 2 and 3 for it " +
         JoinScores(mateIn, N) + " and against it " + JoinScores(matedIn, N) +
         ", which fit no single convention BASE+moves, BASE+plies, BASE-moves or BASE-plies\n";
}

}  // namespace

std::string DefinitionText(const Findings& findings) {
  std::string name = platform::Trim(FeatureValue(findings.features, "myname"));
  if (name.empty()) name = findings.programName;

  std::string text = "; Written by kolvex-probe from: " + findings.commandLine + "\n";
  text += "[ENGINE]\nName = " + name + "\n\n[OPTIONS]\n";
  text += "Program = " + findings.commandLine + "\n";
  if (!findings.handshake.anyFeature) text += "Protocol = 1\n";
  text += "InitTime = " + std::to_string(InitTimeFor(findings.handshake)) + "\n";
  if (FeatureValue(findings.features, "memory") == "1") text += "HashCommand = memory %i\n";
  text += MateScoreLine(findings.mate);

  const std::string extras = ExtrasText(findings);
  if (!extras.empty()) text += "\n[EXTRAS]\n" + extras;
  return text;
}

}  // namespace probe
