#pragma once
// Tells when device nodes or links come or go in a few folders (/dev,
// /dev/serial/by-id, the folder of a port's path), through the kernel's
// inotify: the caller waits for its descriptor to become readable instead of
// looking again and again. On Windows, which has no such descriptor, the
// "folders" are registry keys (the serial-device map unless one is named) and
// the caller asks TakeChanges() now and then.
#include <string>
#include <vector>

namespace vantrel {

class DeviceWatcher {
public:
    DeviceWatcher();
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Readable when something changed; -1 when the system gives no watcher.
    int Descriptor() const { return fd_; }

    // Watches these folders instead of the earlier ones. A folder that does
    // not exist yet (by-id before the first USB adapter) is watched through
    // its nearest existing parent, so that its creation is seen.
    void Watch(const std::vector<std::string>& folders);

    // Reads every pending event without waiting. True when an entry was
    // created, removed, renamed or had its permissions changed (udev fixes
    // them after creating a node). Watches on folders that came or went are
    // set up again.
    bool TakeChanges();

private:
    void Arm();

    int fd_ = -1;
    std::vector<std::string> folders_;
    std::vector<int> watches_;
    std::string lastSeen_;  // Windows: the watched keys' values when last asked
};

}  // namespace vantrel
