// The two output channels: every line to the GUI and to the engine passes here and is logged.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/os_io.h"

namespace core {

// Writes text (a line feed appended when missing) to standard output in one write; logs "C<".
void SendToGui(std::string_view text);

// Waits Delay ms, then writes text (line feed appended when missing) to the engine's input in
// one write when it is open; logs "S<" in any case.
void SendToEngine(std::string_view text);

// Where SendToEngine reads its Delay in ms: the settings, which stand above the channels,
// install the function. Without one there is no pause.
void SetEngineDelaySource(std::int64_t (*source)());

// The engine's input pipe, set and cleared by the engine process under the engine lock.
void SetEngineInput(platform::Handle handle);
// Clears the engine's input under the engine lock and returns what it held.
platform::Handle TakeEngineInput();

// Redirects the GUI channel (tests); NoHandle restores standard output.
void SetGuiOutput(platform::Handle handle);

}  // namespace core
