// What a UCI engine may write on its standard output: the checker whole-process tests hold
// kolvex's output to, line by line.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Whether line is a UCI engine's line: "id name X" or "id author X", an "option name X type T"
// of one of UCI's types, "uciok", "readyok", "bestmove" with a move (and "ponder" with one),
// "info" with something after it, "copyprotection" or "registration" with its state, or the
// GUI's own "Error starting engine.".
bool IsUciLine(const std::string& line);

// The lines that are not, in order: empty when all of them are.
std::vector<std::string> NonUciLines(const std::vector<std::string>& lines);

}  // namespace e2e
