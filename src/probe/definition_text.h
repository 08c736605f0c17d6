// The definition file the probe writes from what the engine announced and how it scored mates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xboard/features.h"
#include "probe/probe_steps.h"

namespace probe {

// The engine's scores of the mate positions, in their order.
struct MateScores {
  int count = 0;  // how many were read; fewer than all when why says what went wrong
  std::int64_t scores[MatePositionCount] = {};
  std::string why;
};

// What the engine did with Chess960's castling in each form offered.
struct CastlingFindings {
  bool measured = false;  // the engine plays Chess960 and takes coordinates: the forms were offered
  bool found = false;     // one was taken: form
  xboard::CastlingForm form = xboard::CastlingForm::CastlingNotation;
  std::string why;        // why none was taken, when measured and not found
};

// The most threads the Threads option offers: the file may be used on machines with more cores
// than the one it was probed on, and a GUI offers no more than its machine has.
inline constexpr int ThreadsMaximum = 256;

struct Findings {
  std::string commandLine;  // the Program setting, quoted
  std::string programName;  // the program's file name
  Handshake handshake;
  std::vector<xboard::Feature> features;  // up to done=1, in order
  MateScores mate;
  CastlingFindings castling;
};

// The whole file: a comment naming the program, [ENGINE] with the name, the variants and the
// castling form the engine takes, [OPTIONS] with the adapter's settings for this engine,
// [EXTRAS] with one entry per engine option (or a comment saying why it could not be one).
std::string DefinitionText(const Findings& findings);

}  // namespace probe
