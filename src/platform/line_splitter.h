// Lines out of a byte stream: a line feed ends a line, carriage returns are dropped wherever they
// are, and a line keeps at most MaxLineBytes (the rest of a longer line is dropped up to its line
// feed), so a peer that never ends its line cannot exhaust memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The longest line kept.
inline constexpr std::size_t MaxLineBytes = 64 * 1024;

class LineSplitter {
 public:
  // Feeds bytes; for every line they complete, calls line(std::string_view) (the view lives until
  // line returns), and once for each line as it grows past MaxLineBytes, cut(). A last line
  // without its line feed waits here for more bytes; the end of the stream never delivers it.
  template <typename OnLine, typename OnCut>
  void Feed(std::string_view bytes, OnLine&& line, OnCut&& cut) {
    while (!bytes.empty()) {
      const std::size_t feed = bytes.find('\n');
      const std::string_view part = bytes.substr(0, feed);
      if (feed == std::string_view::npos) {
        Append(part, cut);
        return;
      }
      bytes.remove_prefix(feed + 1);
      // The usual line lies whole in the block: no copy.
      if (pending_.empty() && !cut_ && part.size() <= MaxLineBytes &&
          part.find('\r') == std::string_view::npos) {
        line(part);
        continue;
      }
      Append(part, cut);
      line(std::string_view(pending_));
      pending_.clear();
      cut_ = false;
    }
  }

  // Whether part of a line waits for its line feed.
  bool HasPartialLine() const { return !pending_.empty() || cut_; }

 private:
  template <typename OnCut>
  void Append(std::string_view part, OnCut& cut) {
    while (!part.empty()) {
      const std::size_t cr = part.find('\r');
      std::string_view run = part.substr(0, cr);
      const std::size_t room = MaxLineBytes - pending_.size();
      if (run.size() > room) {
        run = run.substr(0, room);
        if (!cut_) {
          cut_ = true;
          cut();
        }
      }
      pending_.append(run);
      if (cr == std::string_view::npos) return;
      part.remove_prefix(cr + 1);
    }
  }

  std::string pending_;
  bool cut_ = false;  // the pending line has passed MaxLineBytes
};

}  // namespace platform
