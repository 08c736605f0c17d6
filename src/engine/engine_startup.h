// Engine start-up with the feature negotiation, and quitting the engine.
#pragma once

#include <string>

namespace engine {

// Starts and sets up the engine; true when an engine runs afterwards.
bool StartEngine();
// Reads one "feature" line and answers every feature with "accepted".
void HandleFeatureLine(const std::string& line);
// Stops a thinking or analysing engine, tells it to quit and releases it (or, with no engine,
// wakes the main loop so the adapter ends).
void QuitEngine();

}  // namespace engine
