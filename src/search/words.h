// Splitting a command line into its words once, so long lines cost linear time.
#pragma once

#include <string_view>
#include <vector>

namespace search {

// The runs of bytes between white space (blank, tab, line feed, carriage return, vertical tab,
// form feed); they view into text.
std::vector<std::string_view> SplitWords(std::string_view text);

}  // namespace search
