#include "platform/text_file.h"

#include <string_view>

#include "platform/file.h"

namespace platform {

namespace {

constexpr std::size_t kReadBlock = 4096;

// Line feeds become carriage return plus line feed; a carriage return already in front of a
// line feed is absorbed, a lone one is kept; the text always ends with a line end.
std::string WithLineEnds(const std::string& text) {
  const std::string& source = text.empty() ? std::string("\n") : text;
  std::string out;
  out.reserve(source.size() + 2);
  for (std::size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  if (out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace

TextFile::~TextFile() {
  Close();
}

bool TextFile::Open(const std::string& name, Access accessWanted, bool append, Creation creation,
                    bool randomAccess) {
  Close();
  fileName = name;
  if (name.empty()) return false;
  access = accessWanted;
  // The access-pattern hint has no use here; the files are small or written a line at a time.
  (void)randomAccess;
  handle = OpenFile(name, access == ReadWrite, creation == OpenAlways,
                    creation == OpenExistingPlainFile);
  if (handle == NoHandle) return false;
  if (append) {
    std::int64_t end = SeekFile(handle, 0, true);
    position = end < 0 ? 0 : static_cast<std::uint32_t>(end);
  }
  return true;
}

void TextFile::Close() {
  if (handle != NoHandle) CloseHandle(handle);
  handle = NoHandle;
  position = 0;
  buffer_.clear();
  bufferPos_ = 0;
}

bool TextFile::Fill() {
  buffer_.resize(kReadBlock);
  bufferPos_ = 0;
  long long got = ReadFile(handle, buffer_.data(), buffer_.size());
  // A read error looks like the end of the file.
  buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return got > 0;
}

bool TextFile::ReadLine(std::string& line) {
  line.clear();
  if (handle == NoHandle) return false;
  for (;;) {
    if (bufferPos_ == buffer_.size() && !Fill()) return !line.empty();
    char c = buffer_[bufferPos_++];
    ++position;
    if (c == '\n') return true;
    if (c != '\r') line += c;
  }
}

void TextFile::SkipByteOrderMark() {
  static constexpr std::string_view mark = "\xEF\xBB\xBF";
  if (handle == NoHandle || position != 0 || bufferPos_ != buffer_.size() || !Fill()) return;
  if (std::string_view(buffer_).substr(0, mark.size()) != mark) return;
  bufferPos_ = mark.size();
  position = static_cast<std::uint32_t>(mark.size());
}

bool TextFile::Seek(std::uint32_t at) {
  if (handle == NoHandle) return false;
  // Read-ahead leaves the system's offset past position; then the move must really happen.
  if (at == position && bufferPos_ == buffer_.size()) return true;
  buffer_.clear();
  bufferPos_ = 0;
  if (SeekFile(handle, at, false) < 0) {
    position = 0;
    return false;
  }
  position = at;
  return true;
}

bool TextFile::Write(const char* bytes, std::uint32_t count, std::uint32_t at) {
  if (handle == NoHandle || !Seek(at)) return false;
  if (!WriteFile(handle, bytes, count)) {
    // A partial write moved the system's offset; go back so position stays true.
    SeekFile(handle, position, false);
    return false;
  }
  position += count;
  return true;
}

bool TextFile::WriteLine(const std::string& text) {
  std::string lines = WithLineEnds(text);
  if (lines.size() > UINT32_MAX) return false;
  return Write(lines.data(), static_cast<std::uint32_t>(lines.size()), position);
}

}  // namespace platform
