#pragma once
// Registry access for the Windows sources: key paths in the settings
// store's spelling ("HKEY_CURRENT_USER\Software\Vantrel") and the system's
// serial-device map.
#include <string>
#include <utility>
#include <vector>

namespace vantrel::win {

// Where the system lists the serial ports that exist now: one value per
// port, its data the port's name ("COM5").
inline constexpr const char* kSerialDeviceMap =
    "HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The predefined root a key path starts with, and the rest of the path;
// false for a path with no known root.
bool SplitKeyPath(const std::string& key, void*& root, std::wstring& subKey);

// The values of a key as (name, text) pairs, text values only, in the
// order the system gives them; empty when the key cannot be opened.
std::vector<std::pair<std::string, std::string>> TextValues(const std::string& key);

}  // namespace vantrel::win
