#include "engine/thinking.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "config/settings.h"
#include "engine/engine_link.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "search/search_state.h"
#include "xboard/commands.h"

namespace engine {

namespace {

using search::SearchState;

constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();

bool IsWhiteSpace(char c) {
  return platform::CharInSet(c, platform::WhiteSpace);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Walks the words of a line in order without copying them (thinking lines come by thousands).
class WordCursor {
 public:
  explicit WordCursor(std::string_view text) : rest(text) {}
  // The next word, or empty at the end.
  std::string_view Next() {
    std::size_t begin = 0;
    while (begin < rest.size() && IsWhiteSpace(rest[begin])) ++begin;
    std::size_t end = begin;
    while (end < rest.size() && !IsWhiteSpace(rest[end])) ++end;
    std::string_view word = rest.substr(begin, end - begin);
    rest.remove_prefix(end);
    return word;
  }
  // What the cursor has not read yet.
  std::string_view Rest() const { return rest; }

 private:
  std::string_view rest;
};

// ReadMove wants a terminated text and looks at no more than its first 18 bytes, so a copy of
// up to 20 bytes reads the same as the whole word.
chess::Move ReadWord(const chess::Board& board, std::string_view word) {
  char text[21];
  std::size_t length = word.size() < 20 ? word.size() : 20;
  std::memcpy(text, word.data(), length);
  text[length] = '\0';
  return board.ReadMove(text);
}

void AppendNumber(std::string& out, std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendMove(std::string& out, const chess::Move& move) {
  char buffer[chess::CoordinateBufferSize];
  out.append(chess::MoveToCoordinates(move, buffer));
}

std::int64_t Times10(std::int64_t value) {
  if (value > Max64 / 10) return Max64;
  if (value < Min64 / 10) return Min64;
  return value * 10;
}

std::int64_t Negate(std::int64_t value) {
  return value == Min64 ? Max64 : -value;
}

std::int64_t Difference(std::int64_t a, std::int64_t b) {
  if (b < 0 && a > Max64 + b) return Max64;
  if (b > 0 && a < Min64 + b) return Min64;
  return a - b;
}

std::int64_t Depth(std::string_view word) {
  std::int64_t depth = platform::ReadInt64(word);
  return depth > 999 ? depth / 1000 : depth;
}

bool DepthLimitPassed(const ThinkingContext& context, std::int64_t depth) {
  return context.depthLimit > 0 && context.searchState == SearchState::Thinking &&
         depth > context.depthLimit;
}

std::int32_t Opponent(std::int32_t side) {
  return side == chess::White ? chess::Black : chess::White;
}

// Move numbers ("5.", "..."), marks ("!", "(+)") and the like hold no letter; a move always does.
bool MayBeMove(std::string_view word) {
  for (char c : word)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

bool InParentheses(std::string_view word) {
  return word.size() >= 2 && word.front() == '(' && word.back() == ')';
}

// The score as the GUI sees it: a mate when the MateScore rule says the number is one.
void AppendScore(std::string& out, std::int64_t score, const config::MateScoreRule& mateScore) {
  const config::UciScore shown = config::ConvertScore(score, mateScore);
  out.append(shown.mate ? " score mate " : " score cp ");
  AppendNumber(out, shown.value);
}

// Appends the variation's moves read on board (which they advance) in coordinates; words that
// are no legal move there are skipped. Returns the number of moves; the first two go to first
// and second when they are given.
int AppendVariation(std::string& out, std::string_view variation, chess::Board& board, bool started,
                    chess::Move* first = nullptr, chess::Move* second = nullptr) {
  WordCursor words(variation);
  int count = 0;
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    chess::Move move = ReadWord(board, word);
    if (move.IsEmpty()) continue;
    ++count;
    if (count == 1 && first != nullptr) *first = move;
    if (count == 2 && second != nullptr) *second = move;
    board.PlayMove(move);
    out.append(started ? " " : " pv ");
    AppendMove(out, move);
    started = true;
  }
  return count;
}

}  // namespace

PonderLine ReadPonderLine(std::string_view variation, const chess::Board& enginePosition,
                          const chess::Move& hint) {
  PonderLine line;
  line.rest = variation;
  if (!hint.IsEmpty()) {
    line.start = PonderStart::AfterPrediction;
    line.prediction = hint;
    return line;
  }
  WordCursor words(variation);
  std::string_view word = words.Next();
  while (!word.empty() && !MayBeMove(word)) word = words.Next();
  // Sjeng also prints lines without a move; they are scored like its others.
  if (word.empty()) {
    line.start = PonderStart::BeforePrediction;
    line.rest = words.Rest();
    return line;
  }
  const bool inParentheses = InParentheses(word);
  chess::Move move =
      ReadWord(enginePosition, inParentheses ? word.substr(1, word.size() - 2) : word);
  if (move.IsEmpty()) return line;
  line.start = inParentheses ? PonderStart::AfterPrediction : PonderStart::BeforePrediction;
  line.prediction = move;
  line.rest = words.Rest();
  return line;
}

std::int64_t ScoreForGui(std::int64_t printed, std::int32_t scoredFor, std::int32_t engineSide,
                         bool whiteScore) {
  const std::int32_t wanted = whiteScore ? chess::White : engineSide;
  return scoredFor == wanted ? printed : Negate(printed);
}

chess::Move GuiPonderMove(const search::GameRecord& gui, const search::GameRecord& engine) {
  const int count = search::MoveCount(engine);
  if (search::MoveCount(gui) != count + 1 || gui.start.Compare(engine.start) != 0)
    return chess::Move();
  for (int i = 0; i < count; ++i)
    if (!chess::SameMove(gui.moves[i], engine.moves[i])) return chess::Move();
  return gui.moves[count];
}

std::int64_t NodesPerSecond(std::int64_t nodes, std::int64_t ms) {
  // The same double arithmetic as always, so ordinary values give the familiar results.
  double perMs = 1000.0 / static_cast<double>(ms > 0 ? ms : 1);
  double nps = static_cast<double>(nodes) * perMs;
  if (!(nps > 0.0)) return 0;
  if (nps >= 9223372036854775807.0) return Max64;
  return static_cast<std::int64_t>(nps);
}

ThinkingResult TranslateThinking(std::string_view line, const chess::Board& position,
                                 const ThinkingContext& context) {
  ThinkingResult result;
  WordCursor words(line);
  std::string_view ply = words.Next(), score = words.Next(), time = words.Next(),
                   nodes = words.Next();
  if (nodes.empty() || !IsDigit(ply[0]) ||
      !(IsDigit(score[0]) || score[0] == '-' || score[0] == '+') || !IsDigit(time[0]) ||
      !IsDigit(nodes[0]))
    return result;
  result.recognised = true;

  // Thinking nobody asked for: the engine ponders on its own.
  const SearchState state =
      context.searchState == SearchState::Idle ? SearchState::Pondering : context.searchState;
  result.searchState = state;
  ThinkingContext effective = context;
  effective.searchState = state;
  const bool pondering = state == SearchState::Pondering;

  // A pondering engine has moved: the opponent is to move in its position. Its score is for the
  // side to move where its search starts.
  const std::int32_t toMove = position.sideToMove;
  const std::int32_t engineSide = pondering ? Opponent(toMove) : toMove;
  PonderLine ponder;
  std::int32_t scoredFor = engineSide;
  if (pondering) {
    ponder = ReadPonderLine(words.Rest(), position, context.hintMove);
    if (ponder.start == PonderStart::BeforePrediction) scoredFor = toMove;
  }

  std::string& out = result.info;
  out.reserve(64 + line.size());
  std::int64_t depth = Depth(ply);
  out.append("info depth ");
  AppendNumber(out, depth);
  result.moveNow = DepthLimitPassed(effective, depth);
  const std::int64_t printed = platform::ReadInt64(score);
  result.engineScore = scoredFor == engineSide ? printed : Negate(printed);
  result.uciScore = config::ConvertScore(result.engineScore, context.mateScore);
  AppendScore(out, ScoreForGui(printed, scoredFor, engineSide, context.whiteScore),
              context.mateScore);
  std::int64_t ms = Times10(platform::ReadInt64(time));
  out.append(" time ");
  AppendNumber(out, ms);
  std::int64_t count = platform::ReadInt64(nodes);
  result.nodes = count;
  out.append(" nodes ");
  AppendNumber(out, count);
  out.append(" nps ");
  AppendNumber(out, NodesPerSecond(count, ms));

  chess::Board board = position;
  if (!pondering) {
    result.pvMoves = std::min(
        AppendVariation(out, words.Rest(), board, false, &result.pvFirst, &result.pvSecond), 2);
    return result;
  }
  // The GUI is shown a variation only from its own position: after the move it ponders on,
  // which that position already holds, so the variation never starts with it.
  if (ponder.start == PonderStart::Unknown || context.guiPonderMove.IsEmpty() ||
      !chess::SameMove(ponder.prediction, context.guiPonderMove))
    return result;
  chess::Move prediction = ponder.prediction;
  board.PlayMove(prediction);
  AppendVariation(out, ponder.rest, board, false);
  return result;
}

StatusResult TranslateStatus(std::string_view line, const chess::Board& position,
                             const ThinkingContext& context) {
  StatusResult result;
  WordCursor words(line);
  words.Next();  // "stat01:"
  std::string_view time = words.Next();
  if (time.empty()) return result;
  result.send = true;
  std::string& out = result.info;
  out.reserve(96);
  std::int64_t ms = Times10(platform::ReadInt64(time));
  out.append("info time ");
  AppendNumber(out, ms);

  std::string_view nodes = words.Next();
  if (nodes.empty()) return result;
  std::int64_t count = platform::ReadInt64(nodes);
  result.nodes = count;
  out.append(" nodes ");
  AppendNumber(out, count);
  out.append(" nps ");
  AppendNumber(out, NodesPerSecond(count, ms));

  std::string_view ply = words.Next();
  if (ply.empty()) return result;
  std::int64_t depth = Depth(ply);
  out.append(" depth ");
  AppendNumber(out, depth);
  result.moveNow = DepthLimitPassed(context, depth);

  std::string_view left = words.Next(), total = words.Next();
  if (left.empty() || total.empty()) return result;
  out.append(" currmovenumber ");
  AppendNumber(out, Difference(platform::ReadInt64(total), platform::ReadInt64(left)));

  std::string_view current = words.Next();
  if (current.empty()) return result;
  chess::Move move;
  if (context.searchState == SearchState::Thinking ||
      context.searchState == SearchState::Analysing) {
    move = ReadWord(position, current);
  } else {
    // Pondering: the move is shown on the GUI's position, after the move it ponders on.
    if (context.guiPonderMove.IsEmpty()) return result;
    chess::Board board = position;
    chess::Move ponder = context.guiPonderMove;
    board.PlayMove(ponder);
    move = ReadWord(board, current);
  }
  if (move.IsEmpty()) return result;
  out.append(" currmove ");
  AppendMove(out, move);
  return result;
}

namespace {

ThinkingContext ContextFrom(const search::SearchStateRecord& s,
                            const config::SettingsRecord& settings) {
  ThinkingContext context;
  context.searchState = s.searchState;
  context.hintMove = s.hintMove;
  // Only a pondering engine's lines need it (idle turns into pondering on the first line).
  if (s.searchState == SearchState::Idle || s.searchState == SearchState::Pondering)
    context.guiPonderMove = GuiPonderMove(s.guiGame, s.engineGame);
  context.depthLimit = s.depthLimit;
  context.whiteScore = settings.WhiteScore;
  context.mateScore = settings.MateScore;
  return context;
}

}  // namespace

// The limits a line of the running search may reach: its node count, a mate, the depth.
void EngineLink::CheckSearchLimits(bool depthPassed, std::int64_t nodes, bool mate,
                                   std::int64_t mateMoves) {
  search::SearchStateRecord& s = search_.state;
  if (nodes > 0) s.limits.nodeCountSeen = true;
  if (s.searchFinished || s.searchState != search::SearchState::Thinking) return;
  if (s.limits.nodes > 0 && nodes >= s.limits.nodes) {
    search_.EndNow("it reached its node limit");
  } else if (mate && s.limits.mateMoves > 0 && mateMoves > 0 && mateMoves <= s.limits.mateMoves) {
    search_.EndNow("it found the mate");
  } else if (depthPassed) {
    search_.EndNow("it passed its depth");
  }
}

void EngineLink::HandleThinkingLine(const std::string& line) {
  search::SearchStateRecord& s = search_.state;
  ThinkingResult result =
      TranslateThinking(line, EnginePosition(), ContextFrom(s, config_.settings));
  if (!result.recognised) return;
  s.searchState = result.searchState;
  if (result.pvMoves >= 1) s.pvFirst = result.pvFirst;
  if (result.pvMoves >= 2) s.pvSecond = result.pvSecond;
  // With searchmoves, the best score each listed move has had as the first of a variation.
  search::SearchLimitState& limits = s.limits;
  if (result.pvMoves >= 1 && s.searchState == search::SearchState::Thinking) {
    for (std::size_t i = 0; i < limits.searchMoves.size(); ++i) {
      if (!chess::SameMove(limits.searchMoves[i], result.pvFirst)) continue;
      if (!limits.searchMoveScored[i] || result.engineScore > limits.searchMoveScores[i])
        limits.searchMoveScores[i] = result.engineScore;
      limits.searchMoveScored[i] = true;
    }
  }
  config_.io.gui.Send(result.info);
  if (s.statusPoll == search::StatusPoll::Armed) {
    s.statusPoll = search::StatusPoll::Sending;
    s.limits.statusPollAt = platform::NowMs() + 1000;
  }
  CheckSearchLimits(result.moveNow, result.nodes, result.uciScore.mate, result.uciScore.value);
}

void EngineLink::HandleStatusLine(const std::string& line) {
  StatusResult result =
      TranslateStatus(line, EnginePosition(), ContextFrom(search_.state, config_.settings));
  if (result.send) config_.io.gui.Send(result.info);
  CheckSearchLimits(result.moveNow, result.nodes, false, 0);
}

}  // namespace engine
