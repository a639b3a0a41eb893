#include "platform/PortMap.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/ShownText.h"

namespace vantrel {
namespace fs = std::filesystem;

namespace {

std::mutex& SessionMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::string>& SessionPaths() {
    static std::vector<std::string> paths;
    return paths;
}

// The same device reached through a symlink (a by-id name, a --link of
// vantrel-sim) is one path to the map.
std::string Identity(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

// "123" -> 123; nullopt for anything but 1..3 decimal digits.
std::optional<int> SmallNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "COM12" -> 12; 0 for any other name.
int StoredNumber(const std::string& name) {
    if (name.rfind("COM", 0) != 0) return 0;
    const int n = SmallNumber(std::string_view(name).substr(3)).value_or(0);
    return name == "COM" + std::to_string(n) ? n : 0;
}

std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = text.find(':', from);
        items.push_back(text.substr(from, colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    return items;
}

// ttyS10 after ttyS9: the name's letters, then its trailing number.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        const std::string digits = s.substr(i, 9);
        return std::make_pair(s.substr(0, i), digits.empty() ? -1L : std::stol(digits));
    };
    return split(a) < split(b);
}

// An on-board UART slot with no chip behind it. The serial core publishes the
// port type in sysfs, which answers without touching the line; only where that
// is missing is the device opened and asked.
bool IsPhantomUart(const std::string& sysDir, const std::string& node) {
    std::ifstream typeFile(sysDir + "/type");
    int type = 0;
    if (typeFile >> type) return type == PORT_UNKNOWN;
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return !(errno == EBUSY || errno == EACCES);
    serial_struct info{};
    const bool unknown = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
    ::close(fd);
    return unknown;
}

// The preferred number of ttyS<n> is n + 1, as the system's own UARTs count.
std::optional<int> UartPreference(const std::string& name) {
    if (name.rfind("ttyS", 0) != 0) return std::nullopt;
    const auto n = SmallNumber(std::string_view(name).substr(4));
    if (!n) return std::nullopt;
    return *n + 1;
}

// The first line of a small sysfs attribute, without its end of line.
std::string Attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    constexpr std::size_t kLongest = 126;  // a USB string descriptor's most
    if (line.size() > kLongest) line.resize(kLongest);
    return line;
}

// A USB adapter's own name for itself: its maker and product strings, from
// the USB device a few folders above the tty's device. Empty for hardware
// without them (on-board UARTs).
std::string UsbName(const fs::path& ttyDevice) {
    std::error_code ec;
    fs::path dir = fs::canonical(ttyDevice, ec);
    if (ec) return {};
    // tty device -> USB interface -> USB device; USB serial converters add
    // a port folder below the interface.
    for (int up = 0; up < 4 && dir.has_relative_path(); ++up, dir = dir.parent_path()) {
        const std::string product = Attribute(dir / "product");
        if (product.empty()) continue;
        const std::string maker = Attribute(dir / "manufacturer");
        if (maker.empty() || product.rfind(maker, 0) == 0) return product;
        return maker + " " + product;
    }
    return {};
}

}  // namespace

PortMap::PortMap(SettingsStore& store, PortMapRoots roots)
    : store_(store),
      roots_(std::move(roots)),
      byNumber_(kLast + 1),
      identity_(kLast + 1),
      description_(kLast + 1),
      stored_(kLast + 1, false) {
    AddEnvironmentEntries(true);
    AddStoredEntries();
    // Hardware before the bare paths: a device found for the first time gets
    // the number it will keep, whatever the environment of that first run.
    AddHardware();
    AddEnvironmentEntries(false);
    std::vector<std::string> session;
    {
        std::lock_guard<std::mutex> lock(SessionMutex());
        session = SessionPaths();
    }
    for (const auto& path : session)
        if (!NumberFor(path)) ClaimLowestFree(path);
    // Each device node under /dev, whichever name reached it, by its tty.
    const std::string devFolder = Identity(roots_.dev) + "/";
    for (int n = kFirst; n <= kLast; ++n) {
        if (identity_[n].rfind(devFolder, 0) != 0) continue;
        const std::string name = identity_[n].substr(devFolder.size());
        if (name.find('/') != std::string::npos) continue;
        description_[n] = ShownSystemText(UsbName(fs::path(roots_.sysClassTty) / name / "device"));
    }
}

std::string PortMap::Description(int n) const {
    return n < kFirst || n > kLast ? std::string() : description_[n];
}

void PortMap::AddSessionPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(SessionMutex());
    SessionPaths().push_back(path);
}

bool PortMap::Claim(int n, const std::string& path) {
    if (n < kFirst || n > kLast || !byNumber_[n].empty()) return false;
    byNumber_[n] = path;
    identity_[n] = Identity(path);
    return true;
}

int PortMap::LowestFree() const {
    for (int n = kFirst; n <= kLast; ++n)
        if (byNumber_[n].empty()) return n;
    return -1;
}

int PortMap::ClaimLowestFree(const std::string& path) {
    const int n = LowestFree();
    if (n < 0) {
        warnings_.push_back("no free port number for " + path);
        return -1;
    }
    Claim(n, path);
    return n;
}

void PortMap::AddEnvironmentEntries(bool numbered) {
    const char* env = std::getenv(kEnvironment);
    if (!env) return;
    for (const std::string& item : SplitColons(env)) {
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        // -1 for a bare path; digits before an '=' name a number.
        const int port = eq == std::string::npos
                             ? -1
                             : SmallNumber(std::string_view(item).substr(0, eq)).value_or(-1);
        if (numbered != (port >= 0)) continue;
        const std::string path = numbered ? item.substr(eq + 1) : item;
        const std::string where = std::string(kEnvironment) + " entry '" + item + "': ";
        if (!IsAbsolute(path)) {
            warnings_.push_back(where + "the path must be absolute");
        } else if (NumberFor(path)) {
            if (numbered) warnings_.push_back(where + "the path already has a number");
        } else if (!numbered) {
            ClaimLowestFree(path);
        } else if (port < kFirst || port > kLast) {
            warnings_.push_back(where + "port numbers run from 1 to 255");
        } else if (!Claim(port, path)) {
            warnings_.push_back(where + "COM" + std::to_string(port) + " is already given");
        }
    }
}

void PortMap::AddStoredEntries() {
    // Lower numbers first, so that of two numbers stored for one path the
    // lower one wins.
    std::map<int, std::string> stored;
    for (const auto& [name, bytes] : store_.values(kStoreKey)) {
        const int n = StoredNumber(name);
        const std::string path(bytes.begin(), bytes.end());
        if (n < kFirst || n > kLast || !IsAbsolute(path)) {
            warnings_.push_back("stored port '" + name + "' ignored");
            continue;
        }
        stored.emplace(n, path);
    }
    for (const auto& [n, path] : stored) {
        if (!byNumber_[n].empty()) {
            // Given to another path for this run by the environment.
            shadowed_.insert(Identity(path));
            continue;
        }
        if (NumberFor(path)) continue;
        Claim(n, path);
        stored_[n] = true;
    }
}

void PortMap::AddHardware() {
    std::error_code ec;
    // by-id names of USB adapters, by the device they point at.
    std::map<std::string, std::string> byId;
    std::vector<std::string> links;
    for (const auto& entry : fs::directory_iterator(roots_.serialById, ec))
        links.push_back(entry.path().string());
    std::sort(links.begin(), links.end());
    for (const auto& link : links) byId.emplace(Identity(link), link);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(roots_.sysClassTty, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string sysDir = entry.path().string();
        const std::string node = roots_.dev + "/" + name;
        std::error_code e2;
        if (!fs::exists(sysDir + "/device", e2) || !fs::exists(node, e2)) continue;
        if (UartPreference(name) && IsPhantomUart(sysDir, node)) continue;
        names.push_back(name);
    }
    // UARTs first, so that each can take its preferred number.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool ua = UartPreference(a).has_value(), ub = UartPreference(b).has_value();
        return ua != ub ? ua : NaturalLess(a, b);
    });

    for (const auto& name : names) {
        const std::string node = roots_.dev + "/" + name;
        const auto link = byId.find(Identity(node));
        const std::string path = link != byId.end() ? link->second : node;
        if (NumberFor(path)) continue;
        const auto preferred = UartPreference(name);
        int n = -1;
        if (preferred && Claim(*preferred, path)) {
            n = *preferred;
        } else {
            n = ClaimLowestFree(path);
        }
        // A device whose stored number is lent to another path for this run
        // keeps its stored number for the next one.
        if (n > 0 && !shadowed_.count(Identity(path))) StoreEntry(n, path);
    }
}

bool PortMap::StoreEntry(int n, const std::string& path) {
    const SettingsStore::Bytes bytes(path.begin(), path.end());
    if (!store_.writeValue(kStoreKey, "COM" + std::to_string(n), bytes)) return false;
    stored_[n] = true;
    return true;
}

std::optional<std::string> PortMap::PathFor(int n) const {
    if (n < kFirst || n > kLast || byNumber_[n].empty()) return std::nullopt;
    return byNumber_[n];
}

std::optional<int> PortMap::NumberFor(const std::string& path) const {
    const std::string id = Identity(path);
    for (int n = kFirst; n <= kLast; ++n)
        if (!byNumber_[n].empty() && (byNumber_[n] == path || identity_[n] == id)) return n;
    return std::nullopt;
}

std::vector<std::pair<int, std::string>> PortMap::Entries() const {
    std::vector<std::pair<int, std::string>> out;
    for (int n = kFirst; n <= kLast; ++n)
        if (!byNumber_[n].empty()) out.emplace_back(n, byNumber_[n]);
    return out;
}

int PortMap::AssignPath(const std::string& path) {
    if (!IsAbsolute(path)) return -1;
    if (const auto known = NumberFor(path)) {
        if (stored_[*known]) return *known;
        return StoreEntry(*known, byNumber_[*known]) ? *known : -1;
    }
    const int n = LowestFree();
    if (n < 0 || !StoreEntry(n, path)) return -1;
    Claim(n, path);
    return n;
}

}  // namespace vantrel
