#pragma once
// Whole small files (settings files, exports, reports): read at once, and
// written through a new file beside the old one and a rename, so that a
// failed write never leaves half a file where a good one was. Only regular
// files are replaced (see FileTarget.h).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

namespace vantrel {

// Nothing the program reads whole is near this size; a bigger file (or an
// endless device) is refused.
inline constexpr std::size_t kMaxTextFileSize = 16 * 1024 * 1024;
// How long a pipe or a terminal may stay silent before a read gives up.
inline constexpr std::chrono::milliseconds kReadIdleLimit{10000};

// False (with the reason in `error`) when the file cannot be read, is a
// folder, is larger than kMaxTextFileSize, or is a pipe or terminal that
// sends nothing for `idleLimit`.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  std::chrono::milliseconds idleLimit = kReadIdleLimit);

// Replaces the file at `path` (or the file a link there leads to) with
// `text`. A new file gets `newFileMode` (less the umask); a replaced file
// keeps its permissions. Refused when `path` names anything but a regular
// file.
bool WriteTextFile(const std::string& path, std::string_view text, std::string& error,
                   mode_t newFileMode = 0644);

}  // namespace vantrel
