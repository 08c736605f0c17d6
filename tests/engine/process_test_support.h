// The process tests' fixture: the fake engine as a child, and reading its output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../platform/temp_dir.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/os_io.h"
#include "platform/priority.h"
#include "platform/process.h"

namespace process_test {

struct Output {
  std::string text;
  bool ended = false;  // the pipe reached its end
};

// Reads the child's output until its end, the text until, or the time-out (line by line, as
// the adapter reads it).
inline Output ReadOutput(platform::Handle handle, int timeoutMs, const std::string& until = "") {
  platform::EventLoop loop;
  loop.AddReader(handle);
  Output out;
  const std::int64_t end = platform::NowMs() + timeoutMs;
  for (;;) {
    platform::LoopEvent event;
    while (loop.Take(event)) {
      if (event.kind == platform::LoopEvent::End) {
        out.ended = true;
        return out;
      }
      if (event.kind != platform::LoopEvent::Line) continue;
      out.text += event.text + "\n";
      if (!until.empty() && out.text.find(until) != std::string::npos) return out;
    }
    const std::int64_t left = end - platform::NowMs();
    if (left <= 0) return out;
    loop.Wait(left);
  }
}

class ProcessTest : public test::TempDir {
 protected:
  std::string Script(const std::string& name, const std::string& text) {
    return WriteFileBytes(name, text);
  }
  // The fake engine with a script; the record file next to it.
  std::string FakeEngine(const std::string& script) {
    return std::string(KOLVEX_FAKE_ENGINE) + " " + Script("script.txt", script) + " " +
           PathOf("record.txt");
  }
  void Finish(platform::ChildProcess& child) {
    platform::TerminateProcess(child);
    platform::ReapProcess(child);
    platform::CloseHandle(child.inputWrite);
    platform::CloseHandle(child.outputRead);
  }
};

}  // namespace process_test
