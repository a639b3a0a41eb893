// Device arrival and removal on Windows: the serial-device map changes when
// a port comes or goes, so the watcher compares what the watched keys hold
// with what they held when last asked.
#include <algorithm>

#include "platform/DeviceWatcher.h"
#include "platform/win/WinRegistry.h"

namespace vantrel {
namespace {

// Every value of the keys as one text, in a fixed order.
std::string Snapshot(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) {
        auto values = win::TextValues(key);
        std::sort(values.begin(), values.end());
        text += key + '\n';
        for (const auto& [name, value] : values) text += name + '=' + value + '\n';
    }
    return text;
}

// The registry keys among the folders asked for; the serial-device map when
// none is named (the folders of other systems mean the ports there).
std::vector<std::string> Keys(const std::vector<std::string>& folders) {
    std::vector<std::string> keys;
    for (const auto& folder : folders)
        if (folder.rfind("HKEY_", 0) == 0) keys.push_back(folder);
    if (keys.empty()) keys.push_back(win::kSerialDeviceMap);
    return keys;
}

}  // namespace

DeviceWatcher::DeviceWatcher() {
    lastSeen_ = Snapshot(Keys(folders_));
}

DeviceWatcher::~DeviceWatcher() = default;

void DeviceWatcher::Watch(const std::vector<std::string>& folders) {
    folders_ = folders;
    Arm();
}

void DeviceWatcher::Arm() {
    lastSeen_ = Snapshot(Keys(folders_));
}

bool DeviceWatcher::TakeChanges() {
    std::string now = Snapshot(Keys(folders_));
    if (now == lastSeen_) return false;
    lastSeen_ = std::move(now);
    return true;
}

}  // namespace vantrel
