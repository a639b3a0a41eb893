#include <cerrno>
#include <cstring>

#include "platform/SystemErrorText.h"

namespace vantrel {
namespace {

// The words the POSIX side shows for the codes a port operation gives, so
// that a message reads the same on every system (the Windows runtime has
// other words for some of them).
const char* PortErrorWords(int err) {
    switch (err) {
        case ENOENT:
            return "No such file or directory";
        case EBUSY:
            return "Device or resource busy";
        case EACCES:
            return "Permission denied";
        case EPERM:
            return "Operation not permitted";
        case EIO:
            return "Input/output error";
        case EINVAL:
            return "Invalid argument";
        case ENOTTY:
            return "Inappropriate ioctl for device";
        case ENXIO:
            return "No such device or address";
        case ENODEV:
            return "No such device";
        case ETIMEDOUT:
            return "Connection timed out";
        case ENOMEM:
            return "Cannot allocate memory";
        case ENOSPC:
            return "No space left on device";
        default:
            return nullptr;
    }
}

}  // namespace

// Windows has no device groups to join: only the busy port gets a hint.
void NoteFailedOpenPath(const std::string&) {}

std::string SystemErrorText(int err, const std::string&) {
    if (err == 0) return "Port Unavailable";
    const char* words = PortErrorWords(err);
    std::string text = words ? words : std::strerror(err);
    if (err == EBUSY) text += "\nThe port is in use by another program.";
    return text;
}

}  // namespace vantrel
