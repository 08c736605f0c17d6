// Raw file access for TextFile.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_io.h"

namespace platform {

// Opens name for reading (write false) or reading and writing (write true); create makes a
// missing file. Others may read it meanwhile, but while it is open for writing no one else may
// open it for writing. plainFileOnly refuses a device, a FIFO or anything else that is not a
// plain file on disk, without waiting for a writer. NoHandle on failure.
Handle OpenFile(const std::string& name, bool write, bool create, bool plainFileOnly = false);

// Moves to offset from the start (or to the end when toEnd); the new offset, or -1 on failure.
std::int64_t SeekFile(Handle h, std::int64_t offset, bool toEnd);

// Reads and writes at the current offset; same results as ReadBytes and WriteAll.
long long ReadFile(Handle h, char* buffer, std::size_t n);
bool WriteFile(Handle h, const char* data, std::size_t n);

}  // namespace platform
