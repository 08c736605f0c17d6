// Engine start-up with the feature negotiation, and quitting the engine.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Starts and sets up the engine; true when an engine runs afterwards. False when none could
// start, or the engine ended during the handshake; then standard error and the log say why.
// Call without holding core::StateLock(): the handshake sleeps.
bool StartEngine();
// Reads one "feature" line and answers every feature with "accepted".
void HandleFeatureLine(const std::string& line);
// Stops a thinking or analysing engine, tells it to quit and releases it (or, with no engine,
// wakes the main loop so the adapter ends). Call without holding core::StateLock().
void QuitEngine();

// The engine's command line: the program, and the filled hash template when the hash goes on
// the command line. False when the result would exceed its 259-character limit.
bool BuildEngineCommandLine(const std::string& program, bool hashOnCommandline,
                            const std::string& hashCommand, std::int64_t hash, std::string& out);

}  // namespace engine
