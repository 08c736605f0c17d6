/*
 * Turns the probe's findings into the text of a definition file, without talking to the engine or
 * touching the disk. DefinitionText joins the sections in order, and helpers supply the variant
 * lines, the mate score line and the extras. What cannot be written becomes a line starting with
 * ";" that gives the reason, so the result is still a usable file. The extras share one
 * ExtrasSection, whose list of taken names makes the order of the Add calls matter.
 */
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
    // The writability reason comes first, so the name check runs only for an option that could
    // otherwise be written.
    if (why.empty() && std::find(names_.begin(), names_.end(), option.name) != names_.end())
      why = "its name is taken by an earlier option";
    if (!why.empty()) {
      Refuse(origin, why);
      return;
    }
    // Only written options claim their name: after a refused "Hash", a later writable "Hash" still
    // gets in.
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

// The format is put through LiteralTemplate because the command is itself a template, in which
// only the final %s is meant to be filled in.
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
  const std::vector<std::string> variants =
      xboard::ReadVariantList(FeatureValue(findings.features, "variants"));
  for (const xboard::Feature& feature : findings.features) {
    if (feature.name != "option") continue;
    const std::string origin = "option \"" + feature.value + "\"";
    xboard::OptionFeature read = xboard::ReadOptionFeature(feature.value);
    // A feature that could not be read has no usable option, so this test must come before the
    // name is looked at.
    if (!read.read)
      extras.Refuse(origin, read.why);
    else if (xboard::SelectsVariant(read.option.name, variants))
      extras.Refuse(origin, "it selects a variant, which Kolvex sets itself (UCI_Chess960 with "
                            "Variants)");
    else
      extras.Add(read.option, origin);
  }
  // This runs after the engine's own options, so an option it announced as "Threads" keeps the
  // name and this one becomes a comment.
  if (FeatureValue(findings.features, "smp") == "1") {
    extras.Comment("smp=1: the engine takes \"cores N\"; a GUI offers no more threads than its "
                   "machine has");
    extras.Add(ThreadsOption(), "smp=1");
  }
  for (const xboard::Feature& feature : findings.features) {
    if (feature.name != "egt") continue;
    // A format listed twice, as in "a,b,a", gives two entries and one comment, since the second "a
    // path" finds its name taken.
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
  // A short count means the measuring stopped early, and the remaining scores are still zero and
  // must not be fitted.
  if (mate.count < MatePositionCount) return "; MateScore not written: " + mate.why + "\n";
  constexpr int N = config::MeasuredMates;
  static_assert(MatePositionCount == 2 * N);
  // The first N scores are mates for the engine, the next N mates against it: with N = 3, indexes
  // 0 to 2 and 3 to 5.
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

// Variants as the engine lists them, and the castling form it takes. fischerandom stays out
// where the adapter cannot play it with this engine: UCI_Chess960 is offered by that name alone.
std::string VariantLines(const Findings& findings) {
  const std::string announced = FeatureValue(findings.features, "variants");
  std::vector<std::string> variants = xboard::ReadVariantList(announced);
  if (variants.empty()) return "";
  std::string why;
  if (xboard::ListsVariant(variants, xboard::Chess960Variant)) {
    why = WhyNoChess960(findings.features);
    // A castling test that was not run is no reason to drop the variant: it then stays listed,
    // without a CastlingForm line.
    if (why.empty() && findings.castling.measured && !findings.castling.found)
      why = findings.castling.why;
  }
  std::string list;
  for (const std::string& variant : variants) {
    if (!why.empty() && variant == xboard::Chess960Variant) continue;
    list += (list.empty() ? "" : ",") + variant;
  }
  // If fischerandom was the only variant and is left out, the list is empty and no Variants line
  // is written, just the comment.
  std::string text = list.empty() ? "" : "Variants = " + list + "\n";
  if (!why.empty()) text += "; fischerandom left out of Variants: " + why + "\n";
  if (why.empty() && findings.castling.found)
    text += std::string("CastlingForm = ") + xboard::CastlingFormName(findings.castling.form) +
            "\n";
  return text;
}

}  // namespace

std::string DefinitionText(const Findings& findings) {
  std::string name = platform::Trim(FeatureValue(findings.features, "myname"));
  if (name.empty()) name = findings.programName;

  std::string text = "; Written by kolvex-probe from: " + findings.commandLine + "\n";
  text += "[ENGINE]\nName = " + name + "\n" + VariantLines(findings) + "\n[OPTIONS]\n";
  text += "Program = " + findings.commandLine + "\n";
  // With no feature announced, the lookups by name find nothing to go on, and this line records
  // the older protocol.
  if (!findings.handshake.anyFeature) text += "Protocol = 1\n";
  text += "InitTime = " + std::to_string(InitTimeFor(findings.handshake)) + "\n";
  if (FeatureValue(findings.features, "memory") == "1") text += "HashCommand = memory %i\n";
  text += MateScoreLine(findings.mate);

  const std::string extras = ExtrasText(findings);
  if (!extras.empty()) text += "\n[EXTRAS]\n" + extras;
  return text;
}

}  // namespace probe
