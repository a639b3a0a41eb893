#pragma once
// The text shown for a failed port operation: the system's message for the
// saved errno, with a hint where the user can fix the cause.
#include <string>

namespace vantrel {

// "Port Unavailable" for 0. For a permission failure the text names the group
// that owns `devicePath` (or, when empty, the device of the last failed open)
// and how to join it.
std::string SystemErrorText(int err, const std::string& devicePath = {});

// Remembered by the serial line on every failed open, so that the text can
// name the device's group without the caller knowing the path.
void NoteFailedOpenPath(const std::string& path);

}  // namespace vantrel
