// Opening a document with the user's default program.
#pragma once

#include <string>

namespace platform {

// Opens the document detached, output discarded; failure is ignored.
void OpenDocument(const std::string& name);

}  // namespace platform
