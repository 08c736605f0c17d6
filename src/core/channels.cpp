#include "core/channels.h"

#include <atomic>
#include <mutex>
#include <string>

#include "core/traffic_log.h"
#include "platform/clock.h"

namespace core {
namespace {

struct Channels {
  std::mutex guiLock;
  std::mutex engineLock;
  platform::Handle guiOutput = platform::NoHandle;  // NoHandle: standard output
  platform::Handle engineInput = platform::NoHandle;
  std::atomic<std::int64_t (*)()> delaySource{nullptr};
};

Channels& Out() {
  static Channels channels;
  return channels;
}

// The text as one write: a line feed appended when it does not end with one.
std::string AsLine(std::string_view text) {
  std::string line(text);
  if (line.back() != '\n') line.push_back('\n');
  return line;
}

}  // namespace

void SendToGui(std::string_view text) {
  if (text.empty()) return;
  std::string line = AsLine(text);
  Channels& out = Out();
  std::lock_guard guard(out.guiLock);
  platform::Handle target =
      out.guiOutput == platform::NoHandle ? platform::StdOutput() : out.guiOutput;
  platform::WriteAll(target, line.data(), line.size());
  LogLine(line, TagGuiOut);
}

void SendToEngine(std::string_view text) {
  if (text.empty()) return;
  Channels& out = Out();
  std::int64_t (*delaySource)() = out.delaySource.load();
  if (delaySource != nullptr) platform::SleepMs(delaySource());  // a negative Delay is no pause
  std::string line = AsLine(text);
  std::lock_guard guard(out.engineLock);
  if (out.engineInput != platform::NoHandle)
    platform::WriteAll(out.engineInput, line.data(), line.size());
  LogLine(line, TagEngineOut);
}

void SetEngineDelaySource(std::int64_t (*source)()) {
  Out().delaySource.store(source);
}

void SetEngineInput(platform::Handle handle) {
  Channels& out = Out();
  std::lock_guard guard(out.engineLock);
  out.engineInput = handle;
}

platform::Handle TakeEngineInput() {
  Channels& out = Out();
  std::lock_guard guard(out.engineLock);
  platform::Handle handle = out.engineInput;
  out.engineInput = platform::NoHandle;
  return handle;
}

void SetGuiOutput(platform::Handle handle) {
  Channels& out = Out();
  std::lock_guard guard(out.guiLock);
  out.guiOutput = handle;
}

}  // namespace core
