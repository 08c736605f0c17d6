// The adapter's one file class: line reading for definition and pre-setup files, line writing
// with carriage return plus line feed for the log.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_io.h"

namespace platform {

class TextFile {
 public:
  // Writing always comes with reading (named ReadWrite so as not to clash with Write()).
  enum Access { Read, ReadWrite };
  // OpenExistingPlainFile: as OpenExisting, but a device, a FIFO or anything else that is not
  // a plain file on disk is refused, without waiting for it (for names that come from the GUI).
  enum Creation { OpenExisting, OpenAlways, OpenExistingPlainFile };

  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool Open(const std::string& name, Access access, bool append, Creation creation,
            bool randomAccess);
  void Close();
  bool IsOpen() const { return handle != NoHandle; }
  bool ReadLine(std::string& line);
  // Right after Open: passes over a UTF-8 byte-order mark at the start of the file, which
  // editors write and which would otherwise stick to the first line.
  void SkipByteOrderMark();
  bool Write(const char* bytes, std::uint32_t count, std::uint32_t at);
  bool Seek(std::uint32_t at);
  bool WriteLine(const std::string& text);
  std::uint32_t Position() const { return position; }

 private:
  bool Fill();
  Handle handle = NoHandle;
  Access access = Read;
  std::uint32_t position = 0;
  std::string fileName;
  // Read-ahead for ReadLine; position stays the offset of the next unread byte.
  std::string buffer_;
  std::size_t bufferPos_ = 0;
};

}  // namespace platform
