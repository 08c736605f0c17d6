// What the search control decides to send, as data: the decisions fill a list, the edge sends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "xboard/commands.h"

namespace search {

struct Output {
  enum Target { ToEngine, ToGui, PonderMode, ToLog } target = ToEngine;
  xboard::Command command;  // ToEngine
  std::string text;         // ToGui, and ToLog: a note of the adapter's for the traffic log
  // PonderMode carries nothing: the settings send the pondering command themselves.
};
using Outputs = std::vector<Output>;

inline void ToEngine(Outputs& out, xboard::Command command) {
  out.push_back({Output::ToEngine, std::move(command), {}});
}
inline void ToEngine(Outputs& out, xboard::Command::Kind kind) {
  ToEngine(out, xboard::Simple(kind));
}
inline void ToGui(Outputs& out, std::string text) {
  out.push_back({Output::ToGui, {}, std::move(text)});
}
inline void ToLog(Outputs& out, std::string text) {
  out.push_back({Output::ToLog, {}, std::move(text)});
}

}  // namespace search
