#include "platform/SystemErrorText.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace vantrel {
namespace {

std::mutex& PathMutex() {
    static std::mutex m;
    return m;
}

std::string& LastFailedPath() {
    static std::string path;
    return path;
}

// The group that owns the device node; serial devices usually belong to
// "dialout", which is also the answer when the node cannot be looked at.
std::string OwningGroup(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return "dialout";
    struct group entry {};
    struct group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return "dialout";
    return found->gr_name;
}

std::string ErrnoText(int err) {
    char buffer[256];
    // The GNU form returns the text, which may or may not live in buffer.
    return ::strerror_r(err, buffer, sizeof buffer);
}

}  // namespace

void NoteFailedOpenPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(PathMutex());
    LastFailedPath() = path;
}

std::string SystemErrorText(int err, const std::string& devicePath) {
    if (err == 0) return "Port Unavailable";
    std::string text = ErrnoText(err);
    if (err == EACCES || err == EPERM) {
        std::string path = devicePath;
        if (path.empty()) {
            std::lock_guard<std::mutex> lock(PathMutex());
            path = LastFailedPath();
        }
        const std::string group = OwningGroup(path);
        text += "\nAdd your user to the group '" + group + "' (sudo usermod -aG " + group +
                " $USER), then log out and in again.";
    } else if (err == EBUSY) {
        text += "\nThe port is in use by another program.";
    }
    return text;
}

}  // namespace vantrel
