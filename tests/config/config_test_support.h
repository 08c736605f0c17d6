// Shared test support for the configuration: resetting the process-wide state, a scratch
// directory, and files that stand in for the engine and GUI channels.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/definition_place.h"
#include "config/engine_definition.h"
#include "config/settings.h"
#include "core/adapter_state.h"
#include "core/channels.h"
#include "core/traffic_log.h"
#include "platform/file.h"
#include "platform/os_io.h"
#include "search/search_state.h"

namespace config_test {

// Back to the state of a fresh process: default settings, nothing read or queued, no output
// redirected. The engine hooks are left alone (ConfigTest takes care of them).
inline void ResetConfigState() {
  core::StateGuard guard(core::StateLock());
  config::Settings = {};
  config::pendingEngineCommands.clear();
  config::ResetEngineDefinition();
  config::definitionPlace = {};
  core::Adapter().savedThreadPriority.store(0);
  search::State.statusPoll = 0;
  core::SetEngineInput(platform::NoHandle);
  core::SetGuiOutput(platform::NoHandle);
  core::CloseLogFile();
}

// A clean configuration for each test, with no engine hooks; the hooks the engine link and
// the search installed are restored afterwards for the other tests in the process.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHooks_ = config::engineHooks;
    config::engineHooks = {};
    ResetConfigState();
  }
  void TearDown() override {
    ResetConfigState();
    config::engineHooks = savedHooks_;
  }

 private:
  config::EngineHooks savedHooks_;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A fresh directory that is also the current directory while the object lives.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kolvex_config_test_" + std::to_string(std::random_device{}()) + "_" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_ / "work");
    std::filesystem::current_path(path_ / "work");
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The current directory; its parent is also scratch space.
  std::filesystem::path Work() const { return path_ / "work"; }
  std::filesystem::path Parent() const { return path_; }

  void Write(const std::filesystem::path& name, const std::string& content) const {
    std::filesystem::path full = name.is_absolute() ? name : Work() / name;
    std::ofstream out(full, std::ios::binary);
    out << content;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// A file that receives what a channel writes.
class CapturedChannel {
 public:
  explicit CapturedChannel(std::filesystem::path path) : path_(std::move(path)) {
    handle_ = platform::OpenFile(path_.string(), true, true);
  }
  ~CapturedChannel() { platform::CloseHandle(handle_); }
  CapturedChannel(const CapturedChannel&) = delete;
  CapturedChannel& operator=(const CapturedChannel&) = delete;

  platform::Handle Handle() const { return handle_; }
  std::string Text() const { return ReadWholeFile(path_); }

 private:
  std::filesystem::path path_;
  platform::Handle handle_ = platform::NoHandle;
};

}  // namespace config_test
