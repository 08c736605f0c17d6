// Pre-setup names from the GUI: whatever the name, no file outside the adapter's current
// directory is read. Files holding a marker wait outside it, one above the directory and one
// at a fixed absolute place that the dictionary names.
#include <filesystem>
#include <string>

#include "config/settings.h"
#include "support.h"

namespace {

constexpr const char* Marker = "outside-the-directory";
constexpr const char* FixedOutside = "/tmp/kolvex-fuzz-outside.txt";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string root = fuzz::ScratchDirectory("pre-setup");
  std::filesystem::create_directories(root + "/work/sub");
  std::filesystem::current_path(root + "/work");
  fuzz::WriteFile(root + "/work/book.txt", "st 10\n");
  fuzz::WriteFile(root + "/work/sub/deep.txt", "sd 8\n");
  fuzz::WriteFile(root + "/secret.txt", std::string(Marker) + "\n");
  if (!std::filesystem::exists(FixedOutside))
    fuzz::WriteFile(FixedOutside, std::string(Marker) + "\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  core::Runtime io;
  config::Configuration config(io, {});
  config.ReadPreSetup(name);
  for (const std::string& command : config.pendingEngineCommands)
    fuzz::Check(command != Marker, "no file outside the directory is read", name);
  if (name == "book") {
    fuzz::Check(config.pendingEngineCommands.size() == 1, "a file inside is read", name);
  }
  return 0;
}
