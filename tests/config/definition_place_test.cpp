/*
 * Checks how a file name is resolved against the directory of the engine definition file. A name
 * found from the current directory stays as it is, one found only beside the definition file gets
 * that directory in front, and one found in neither comes back unchanged.
 */
#include "config/definition_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_test_support.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

using config_test::ConfigTest;
using config_test::ScratchDirectory;

class BesideDefinitionTest : public ConfigTest {};

// The scratch directory is the current one; the definition file lies in its sibling "defs".
TEST_F(BesideDefinitionTest, AMissingRelativeNameIsTakenFromBesideTheDefinitionFile) {
  ScratchDirectory scratch;
  fs::create_directories(scratch.Parent() / "defs" / "books");
  const std::string sep(1, platform::PathSeparator());
  const std::string defs = (scratch.Parent() / "defs").string() + sep;
  for (const char* name : {"both.txt", "here.txt"}) scratch.Write(name, "x");
  for (const char* name : {"both.txt", "beside.txt", "books/deep.txt"})
    scratch.Write(scratch.Parent() / "defs" / name, "x");
  // Does not exist, though defs holds a file of the same name, so a lookup by the last part alone
  // would show up here.
  const std::string absent = (scratch.Parent() / "beside.txt").string();
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {"here.txt", "here.txt"},
      {"both.txt", "both.txt"},
      {"beside.txt", defs + "beside.txt"},
      {"books/deep.txt", defs + "books/deep.txt"},
      {"missing.txt", "missing.txt"},
      {absent, absent},  // a full path stays as it is
      {"", ""},
  };
  config.place.file = defs + "test.eng";
  EXPECT_EQ(config.place.Directory(), defs);
  for (const Case& c : cases)
    EXPECT_EQ(config.place.BesideIfMissing(c.name), c.expected) << c.name;

  config.place.file.clear();  // no definition file was found
  // Without a definition file there is no directory to try, so even beside.txt stays unchanged.
  EXPECT_EQ(config.place.Directory(), "");
  EXPECT_EQ(config.place.BesideIfMissing("beside.txt"), "beside.txt");
}

}  // namespace
