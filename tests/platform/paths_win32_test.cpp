/*
 * Checks on Windows that narrow path names with letters outside ASCII find their files, both as
 * UTF-8 and in the ANSI code page. The directories are made through wide names, so they do not
 * depend on the conversion under test. The same names are then encoded to bytes and passed to the
 * platform calls that test, expand and open a path.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "platform/text_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The same bytes a definition file holds, saved as UTF-8 or in the ANSI code page.
std::string Encoded(const std::wstring& text, UINT codePage) {
  // The null buffer makes this call only return the byte count. With the length passed explicitly
  // no terminator is counted, so "Jörg" gives 5 bytes in UTF-8.
  int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

class WidePathsTest : public test::TempDir {};

TEST_F(WidePathsTest, NamesOutsideAsciiAreReadAsUtf8OrInTheAnsiCodePage) {
  const std::wstring jorg = L"J\u00F6rg";            // in most ANSI code pages
  const std::wstring lodz = L"\u0141\u00F3d\u017A";  // "Łódź": in few
  for (const std::wstring& name : {jorg, lodz}) {
    fs::create_directories(dir_ / name);
    std::ofstream(dir_ / name / L"test.eng") << "[ENGINE]\n";
  }
  const std::string root = dir_.string() + "\\";
  std::vector<std::string> names = {Encoded(jorg, CP_UTF8), Encoded(lodz, CP_UTF8)};
  // The name is tried in the ANSI code page only if each letter has an exact counterpart there.
  // Without WC_NO_BEST_FIT_CHARS a similar letter could replace the ö without setting the flag.
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, jorg.data(), static_cast<int>(jorg.size()),
                      nullptr, 0, nullptr, &lost);
  if (!lost) names.push_back(Encoded(jorg, CP_ACP));
  for (const std::string& name : names) {
    const std::string file = root + name + "\\test.eng";
    EXPECT_TRUE(platform::PathExists(file)) << name;
    std::string full;
    ASSERT_TRUE(platform::FullPath(file, full)) << name;
    EXPECT_TRUE(platform::PathExists(full)) << name;  // what the system gives comes back in UTF-8
    platform::TextFile text;
    ASSERT_TRUE(
        text.Open(file, platform::TextFile::Read, false, platform::TextFile::OpenExisting, false))
        << name;
    std::string line;
    EXPECT_TRUE(text.ReadLine(line));
    EXPECT_EQ(line, "[ENGINE]");
  }
  std::string full;
  ASSERT_TRUE(platform::FullPath(root + Encoded(lodz, CP_UTF8), full));
  EXPECT_EQ(full, Encoded(dir_.wstring() + L"\\" + lodz, CP_UTF8));
}

}  // namespace
