// The process tests' fixture: the fake engine as a child, and reading its output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "../platform/temp_dir.h"
#include "platform/clock.h"
#include "platform/os_io.h"
#include "platform/priority.h"
#include "platform/process.h"

namespace process_test {

struct Output {
  std::string text;
  bool ended = false;  // the pipe reached its end
};

// Reads the child's output until its end, the text until, or the time-out.
inline Output ReadOutput(platform::Handle handle, int timeoutMs, const std::string& until = "") {
  platform::ReadCancel cancel;
  auto reading = std::async(std::launch::async, [&] {
    Output out;
    char block[512];
    for (;;) {
      long long got = platform::ReadBytes(handle, block, sizeof block, &cancel);
      if (got <= 0) {
        out.ended = got == platform::ReadEnd;
        return out;
      }
      out.text.append(block, static_cast<std::size_t>(got));
      if (!until.empty() && out.text.find(until) != std::string::npos) return out;
    }
  });
  if (reading.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
    cancel.Signal();
  return reading.get();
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
    platform::TerminateProcess(child.id);
    platform::ReapProcess(child.id);
    platform::CloseHandle(child.inputWrite);
    platform::CloseHandle(child.outputRead);
  }
};

}  // namespace process_test
