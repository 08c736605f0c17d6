// What the search control decides to send, as data: the decisions fill a list, the edge sends it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace search {

struct Output {
  enum Target { ToEngine, ToGui, PonderMode } target = ToEngine;
  std::string text;  // PonderMode: none; the settings send the pondering command themselves
};
using Outputs = std::vector<Output>;

inline void ToEngine(Outputs& out, std::string text) {
  out.push_back({Output::ToEngine, std::move(text)});
}
inline void ToGui(Outputs& out, std::string text) {
  out.push_back({Output::ToGui, std::move(text)});
}

// Sends each output in order, each in its own write.
void SendOutputs(const Outputs& outputs);

}  // namespace search
