/*
 * Cuts a line into words in one forward pass; the views stay valid only while the bytes of the
 * text do.
 */
#include "search/words.h"

#include "platform/text.h"

namespace search {

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && platform::CharInSet(text[i], platform::WhiteSpace)) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !platform::CharInSet(text[i], platform::WhiteSpace)) ++i;
    // After trailing white space begin equals the size, so no empty word is added.
    if (i > begin) words.push_back(text.substr(begin, i - begin));
  }
  return words;
}

}  // namespace search
