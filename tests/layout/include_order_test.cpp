// The folders under src/ depend one way: each includes only itself and the folders below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The order of the folders, lowest first: the one place it is kept.
constexpr std::array<std::string_view, 10> Layers = {"platform", "chess", "core", "xboard", "config", "search",
                                                    "engine",   "gui",   "app",  "probe"};

// The place in Layers is the rank: "platform" gives 0 and "probe" gives 9, so two folders compare
// by plain numbers. A name not in the order gives nullopt rather than a rank.
std::optional<std::size_t> LayerOf(std::string_view folder) {
  auto it = std::find(Layers.begin(), Layers.end(), folder);
  if (it == Layers.end()) return std::nullopt;
  return static_cast<std::size_t>(it - Layers.begin());
}

// The quoted includes of a source text that reach a folder above `folder` or outside the
// order, each as "path (why)". An include without a folder is a file of the same folder.
std::vector<std::string> BadIncludes(std::string_view folder, const std::string& text) {
  std::vector<std::string> bad;
  // Empty when `folder` itself is outside the order; then each include that names a folder is
  // reported, since no rank exists to allow it.
  const std::optional<std::size_t> own = LayerOf(folder);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view rest(line);
    // A blank line makes the search return npos. The min brings that down to the line's length,
    // because removing more than a view holds is undefined.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!rest.starts_with("#include \"")) continue;
    // Ten is the length of the prefix just matched, with its opening quote, so `rest` now starts
    // at the path.
    rest.remove_prefix(10);
    const std::string_view path = rest.substr(0, rest.find('"'));
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) continue;
    const std::string_view target = path.substr(0, slash);
    const std::optional<std::size_t> layer = LayerOf(target);
    // Tested before the ranks, as `*layer` may be read only when the folder was found.
    if (!layer)
      bad.push_back(std::string(path) + " (a folder outside the order)");
    else if (!own || *layer > *own)
      bad.push_back(std::string(path) + " (above " + std::string(folder) + ")");
  }
  return bad;
}

// "config" has rank 4, so "core" at 2 passes and "search" at 5 is reported, while "tools" has no
// rank at all. The indented include shows that leading blanks are skipped.
TEST(IncludeOrderTest, TellsIncludesThatRunUpFromOnesThatRunDown) {
  const std::string text =
      "#include \"config/settings.h\"\n"
      "  #include \"core/channels.h\"\n"
      "#include \"local.h\"\n"
      "#include <vector>\n"
      "// #include \"gui/x.h\" in a comment is not an include\n"
      "#include \"search/search_state.h\"\n"
      "#include \"tools/helper.h\"\n";
  EXPECT_EQ(BadIncludes("config", text),
            (std::vector<std::string>{"search/search_state.h (above config)",
                                      "tools/helper.h (a folder outside the order)"}));
  EXPECT_TRUE(BadIncludes("app", "#include \"gui/gui_commands.h\"\n").empty());
  EXPECT_EQ(BadIncludes("platform", "#include \"chess/board.h\"\n").size(), 1u);
}

TEST(IncludeOrderTest, EverySourceFileIncludesOnlyItsOwnFolderAndThoseBelow) {
#ifdef _WIN32
  GTEST_SKIP() << "the source tree is checked by the native build";
#else
  namespace fs = std::filesystem;
  const fs::path src = fs::path(KOLVEX_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
      continue;
    ++files;
    const fs::path relative = fs::relative(path, src);
    // The first part of the path below src/. For a file lying directly in src/ this is the file's
    // own name, which the next check then reports as outside the order.
    const std::string folder = relative.begin()->string();
    EXPECT_TRUE(LayerOf(folder).has_value())
        << "src/" << relative.generic_string() << " is in a folder outside the order";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& include : BadIncludes(folder, text))
      ADD_FAILURE() << "src/" << relative.generic_string() << " includes " << include;
  }
  // Guards against a walk that finds nothing, which would otherwise pass without checking a single
  // include.
  EXPECT_GT(files, 50);
#endif
}

}  // namespace
