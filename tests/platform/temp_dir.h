// A fresh directory per test, removed afterwards, with helpers to write and read whole files.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter keeps names apart within one process even when two clock readings are equal; the
    // time stamp keeps separate runs apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("kolvex_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The overload with an error code keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteFileBytes(const std::string& name, const std::string& bytes) const {
    std::string path = PathOf(name);
    // Binary mode keeps "\n" from becoming "\r\n" on Windows, so tests control the exact bytes.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
  }

  // A file that cannot be opened gives an empty string, just like an empty file.
  static std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::filesystem::path dir_;
};

}  // namespace test
