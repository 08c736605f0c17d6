// The one template formatter: against the rule it implements, written out plainly. The first
// placeholder of its kind gets the value, "%%" gives "%", every other byte is copied as it
// stands, and the result is cut to its limit.
//
// Input: a byte of flags and limit, eight bytes of number, then the template and the text,
// separated by the first zero byte.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "support.h"

namespace {

std::string Reference(std::string_view templ, bool fillNumber, std::int64_t number,
                      std::string_view text, std::size_t maxLength) {
  const std::string value = fillNumber ? std::to_string(number) : std::string(text);
  const char placeholder = fillNumber ? 'i' : 's';
  std::string out;
  bool filled = false;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == '%' && i + 1 < templ.size() && templ[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (!filled && templ[i] == '%' && i + 1 < templ.size() && templ[i + 1] == placeholder) {
      out += value;
      filled = true;
      ++i;
    } else {
      out += templ[i];
    }
  }
  return out.substr(0, maxLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const bool fillNumber = (data[0] & 1) != 0;
  // Limits around the real ones (79, 255) and tiny ones.
  const std::size_t maxLength = (data[0] & 2) ? data[0] >> 2 : 64u + 4u * (data[0] >> 2);
  std::int64_t number = 0;
  std::memcpy(&number, data + 1, sizeof number);
  const std::string_view rest(reinterpret_cast<const char*>(data + 9), size - 9);
  const std::size_t zero = rest.find('\0');
  const std::string_view templ = rest.substr(0, zero);
  const std::string_view text = zero == std::string_view::npos ? "" : rest.substr(zero + 1);

  const std::string filled = platform::FillTemplate(templ, fillNumber, number, text, maxLength);
  fuzz::Check(filled.size() <= maxLength, "the result keeps its limit", filled);
  const std::string expected = Reference(templ, fillNumber, number, text, maxLength);
  fuzz::Check(filled == expected, "the template is filled by its rule",
              "got '" + filled + "' want '" + expected + "'");
  return 0;
}
