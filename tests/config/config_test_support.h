// Shared test support for the configuration: a fresh configuration, a scratch directory, and
// files that stand in for the engine and GUI channels.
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

#include "config/settings.h"
#include "core/runtime.h"
#include "platform/file.h"
#include "platform/os_io.h"

namespace config_test {

// A fresh configuration for each test, with the runtime it writes to and links to the floors
// above that the test controls: whether an engine runs, and what the settings asked of them.
class ConfigTest : public ::testing::Test {
 protected:
  bool engineRuns = false;
  int gameResets = 0;
  int statusPollOffs = 0;
  core::Runtime io;
  config::Configuration config{io,
                               {[this] { return engineRuns; }, [this] { ++gameResets; },
                                [this] { ++statusPollOffs; }, {}}};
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
