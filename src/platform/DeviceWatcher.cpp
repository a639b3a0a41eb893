#include "platform/DeviceWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace vantrel {

namespace {
constexpr std::uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
constexpr std::uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

// The folder itself, or the nearest parent that exists.
std::string ExistingFolder(std::filesystem::path folder) {
    std::error_code ec;
    while (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        const auto parent = folder.parent_path();
        if (parent == folder) break;
        folder = parent;
    }
    return folder.string();
}
}  // namespace

DeviceWatcher::DeviceWatcher() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

DeviceWatcher::~DeviceWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void DeviceWatcher::Watch(const std::vector<std::string>& folders) {
    folders_ = folders;
    Arm();
}

// Adding a folder already watched gives its old watch back, so only the
// watches no longer wanted are removed (each removal queues one more event,
// which TakeChanges knows is not ours).
void DeviceWatcher::Arm() {
    if (fd_ < 0) return;
    std::vector<int> wanted;
    for (const std::string& folder : folders_) {
        const std::string existing = ExistingFolder(folder);
        if (existing.empty()) continue;
        const int wd =
            inotify_add_watch(fd_, existing.c_str(), kEntryEvents | kFolderEvents | IN_ONLYDIR);
        // Two folders can resolve to one watch (by-id and /dev/serial missing).
        if (wd >= 0 && std::find(wanted.begin(), wanted.end(), wd) == wanted.end())
            wanted.push_back(wd);
    }
    for (int wd : watches_)
        if (std::find(wanted.begin(), wanted.end(), wd) == wanted.end()) inotify_rm_watch(fd_, wd);
    watches_ = std::move(wanted);
}

bool DeviceWatcher::TakeChanges() {
    if (fd_ < 0) return false;
    bool changed = false;
    bool rearm = false;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            if (event.mask & kEntryEvents) changed = true;
            // A folder came (by-id on the first adapter) or went: watch
            // again, so that the folders asked for are the ones watched.
            if ((event.mask & (IN_CREATE | IN_MOVED_TO)) && (event.mask & IN_ISDIR)) rearm = true;
            if ((event.mask & kFolderEvents) &&
                std::find(watches_.begin(), watches_.end(), event.wd) != watches_.end())
                rearm = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (rearm) {
        Arm();
        changed = true;
    }
    return changed;
}

}  // namespace vantrel
