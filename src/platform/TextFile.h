#pragma once
// Whole small files (settings files, exports): read at once, and written
// through a temporary file and a rename, so that a failed write never
// leaves half a file where a good one was.
#include <string>

namespace vantrel {

// False (with the system's reason in `error`) when the file cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace vantrel
