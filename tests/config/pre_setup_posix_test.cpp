// Pre-setup names that lead to no plain file: a FIFO would wait for a writer for ever, a device
// would be read as if it were a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "config/pre_setup.h"
#include "config/settings.h"
#include "config_test_support.h"
#include "core/traffic_log.h"

namespace {

using namespace std::chrono_literals;

class PreSetupNoPlainFile : public config_test::ConfigTest {
 protected:
  config_test::ScratchDirectory scratch;
};

TEST_F(PreSetupNoPlainFile, IsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((scratch.Work() / "pipe.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", scratch.Work() / "null.txt");
  std::filesystem::create_symlink(scratch.Work() / "pipe.txt", scratch.Work() / "link.txt");
  io.log.Open();
  auto reading = std::async(std::launch::async, [this] {
    for (const char* name : {"pipe", "null", "link"}) config.ReadPreSetup(name);
  });
  if (reading.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "reading a pre-setup FIFO waited for a writer";
    // Let a reader stuck in the FIFO's open go, so that the failure is reported, not a hang.
    while (reading.wait_for(10ms) != std::future_status::ready) {
      int fd = open((scratch.Work() / "pipe.txt").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    }
  }
  reading.wait();
  io.log.Close();
  std::string log = config_test::ReadWholeFile(scratch.Work() / "Kolvex.log");
  for (const char* name : {"pipe", "null", "link"})
    EXPECT_NE(log.find(std::string("-- Failed to read pre setup from ") + name + ".txt\r\n"),
              std::string::npos)
        << name;
  EXPECT_EQ(log.find("-- Read pre setup"), std::string::npos);
  EXPECT_TRUE(config.pendingEngineCommands.empty());
}

}  // namespace
