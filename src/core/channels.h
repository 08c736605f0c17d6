// The two output channels: every line to the GUI and to the engine passes here and is logged.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/os_io.h"

namespace core {

// Writes text (a line feed appended when missing) to standard output in one write; logs "C<".
void SendToGui(std::string_view text);

// Hands text (a line feed appended when missing) to the engine's writer thread, which writes it
// in one write after the Delay and then logs it "S<"; lines go out in the order they were sent.
// Returns once the line is written, or at once when it has a Delay to wait or the engine has
// stopped reading: a sender never sleeps or blocks on the engine. Without an engine input the
// line is only logged.
void SendToEngine(std::string_view text);

// Waits up to timeoutMs until every line sent so far has been written; true when they have
// been (also when there is no engine input).
bool AwaitEngineWrites(long long timeoutMs);
// Whether lines sent to the engine are still waiting to be written.
bool EngineWritesPending();

// How long the writer still waits before a line: Delay counts from the later of the line's
// request and the previous write, so lines sent together still leave Delay apart.
// sinceLastWriteMs is ignored when nothing has been written yet (hasWritten false).
long long PaceWaitMs(std::int64_t delayMs, std::uint32_t sinceRequestMs, bool hasWritten,
                     std::uint32_t sinceLastWriteMs);

// Where SendToEngine reads its Delay in ms: the settings, which stand above the channels,
// install the function. Without one there is no pause.
void SetEngineDelaySource(std::int64_t (*source)());

// The engine's input pipe: from now on written by a writer thread of its own. NoHandle only
// takes the previous one back. The caller keeps owning the handle.
void SetEngineInput(platform::Handle handle);
// Stops writing to the engine's input; lines not yet written are only logged. Returns the
// handle for the caller to close, or NoHandle when a write is still blocked on it after a
// second: the writer then closes it itself once that write returns.
platform::Handle TakeEngineInput();

// Redirects the GUI channel (tests); NoHandle restores standard output.
void SetGuiOutput(platform::Handle handle);

}  // namespace core
