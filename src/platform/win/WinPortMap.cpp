// The port map on Windows is the identity: COM<n> is the number n, and the
// ports that exist are the ones the system's serial-device map lists.
#include <windows.h>
// The Setup API after windows.h.
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <array>
#include <map>

#include "platform/PortMap.h"
#include "platform/ShownText.h"
#include "platform/win/WinPorts.h"
#include "platform/win/WinSerialLine.h"
#include "platform/win/WinText.h"

namespace vantrel {
namespace win {

// Example: "\\.\com12" loses its prefix, "com12" has five characters, "com" matches in any case,
// and the digits give 12. The 4 to 6 length allows "COM" plus one to three digits.
std::optional<int> ComNumber(const std::string& name) {
    std::string rest = name;
    if (rest.rfind("\\\\.\\", 0) == 0) rest = rest.substr(4);
    if (rest.size() < 4 || rest.size() > 6) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(rest[static_cast<std::size_t>(i)])) != "COM"[i])
            return std::nullopt;
    // A leading zero is refused, so "COM05" gives no number rather than 5.
    if (rest[3] == '0') return std::nullopt;
    int n = 0;
    for (std::size_t i = 3; i < rest.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
        n = n * 10 + (rest[i] - '0');
    }
    // "COM999" passes the length test, but 999 is outside kFirst..kLast and is refused.
    if (n < PortMap::kFirst || n > PortMap::kLast) return std::nullopt;
    return n;
}

namespace {

// Friendly names of the ports the Setup API knows, by number.
std::map<int, std::string> FriendlyNames() {
    // Any device whose key, PortName or friendly name cannot be read is skipped; a set that cannot
    // be had gives an empty map.
    std::map<int, std::string> names;
    HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return names;
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &info); ++index) {
        HKEY key = ::SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE) continue;
        std::array<wchar_t, 64> port{};
        // One wchar_t is held back so the zeroed array still ends in a terminator when the value
        // fills the buffer, since a registry string need not carry its own.
        DWORD bytes = static_cast<DWORD>(port.size() * sizeof(wchar_t)) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG rc = ::RegQueryValueExW(key, L"PortName", nullptr, &type,
                                           reinterpret_cast<BYTE*>(port.data()), &bytes);
        ::RegCloseKey(key);
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        const auto n = ComNumber(Narrow(port.data()));
        if (!n) continue;
        std::array<wchar_t, 256> friendly{};
        // The same one-character reserve keeps the friendly name terminated.
        if (::SetupDiGetDeviceRegistryPropertyW(
                set, &info, SPDRP_FRIENDLYNAME, nullptr, reinterpret_cast<BYTE*>(friendly.data()),
                static_cast<DWORD>(friendly.size() * sizeof(wchar_t)) - sizeof(wchar_t), nullptr))
            names[*n] = Narrow(friendly.data());
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return names;
}

}  // namespace

// Each value's name is the driver device and its data the port name; when two values give the same
// number, the first one read is kept. The std::map yields ascending order.
std::vector<ComPort> ListComPorts(const std::string& map) {
    std::map<int, ComPort> byNumber;
    for (const auto& [device, name] : TextValues(map)) {
        const auto n = ComNumber(name);
        if (n && !byNumber.count(*n)) byNumber[*n] = ComPort{*n, device, {}};
    }
    // The Setup API walk is skipped entirely when the map lists no ports.
    if (!byNumber.empty()) {
        for (const auto& [n, friendly] : FriendlyNames()) {
            const auto port = byNumber.find(n);
            if (port != byNumber.end()) port->second.friendlyName = friendly;
        }
    }
    std::vector<ComPort> ports;
    for (auto& [n, port] : byNumber) ports.push_back(std::move(port));
    return ports;
}

}  // namespace win

PortMap::PortMap(SettingsStore& store, PortMapRoots roots)
    : store_(store), roots_(std::move(roots)), byNumber_(kLast + 1), description_(kLast + 1) {
    // The tables are filled once here, so a port that appears later is missing from Entries and
    // Description until a new PortMap is built.
    for (const auto& port : win::ListComPorts()) {
        const auto n = static_cast<std::size_t>(port.number);
        byNumber_[n] = WinSerialLine::DeviceName("COM" + std::to_string(port.number));
        description_[n] = ShownSystemText(port.friendlyName);
    }
}

std::string PortMap::Description(int n) const {
    return n < kFirst || n > kLast ? std::string() : description_[static_cast<std::size_t>(n)];
}

std::optional<std::string> PortMap::PathFor(int n) const {
    if (n < kFirst || n > kLast) return std::nullopt;
    // Any in-range number gets a device name, whether or not such a port exists now.
    return WinSerialLine::DeviceName("COM" + std::to_string(n));
}

std::optional<int> PortMap::NumberFor(const std::string& path) const {
    // The number is read from the name alone, with no lookup in the tables.
    return win::ComNumber(path);
}

std::vector<std::pair<int, std::string>> PortMap::Entries() const {
    std::vector<std::pair<int, std::string>> entries;
    for (int n = kFirst; n <= kLast; ++n)
        if (!byNumber_[static_cast<std::size_t>(n)].empty())
            entries.emplace_back(n, byNumber_[static_cast<std::size_t>(n)]);
    return entries;
}

// A port's number is its name: nothing to give or to keep.
int PortMap::AssignPath(const std::string& path) {
    // -1 for a path that is no COM port name.
    return win::ComNumber(path).value_or(-1);
}

void PortMap::AddSessionPath(const std::string&) {}

}  // namespace vantrel
