#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace vantrel {
namespace {

constexpr const char* kHeader = "Vantrel settings store 1";

bool MakeDirs(const std::string& dir) {
    std::string partial;
    std::stringstream parts(dir);
    std::string piece;
    if (!dir.empty() && dir[0] == '/') partial = "/";
    while (std::getline(parts, piece, '/')) {
        if (piece.empty()) continue;
        partial += piece;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        partial += '/';
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "hex:01,02,ff" -> bytes; nullopt when malformed.
std::optional<SettingsStore::Bytes> ParseHexList(const std::string& text) {
    if (text.rfind("hex:", 0) != 0) return std::nullopt;
    SettingsStore::Bytes out;
    std::size_t i = 4;
    while (i < text.size()) {
        if (i + 1 >= text.size()) return std::nullopt;
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
        if (i < text.size()) {
            if (text[i] != ',') return std::nullopt;
            ++i;
        }
    }
    return out;
}

// Names are kept between quotes; a quote or backslash inside is escaped.
std::string QuoteName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n' || c == '\r') continue;
        out += c;
    }
    return out + "\"";
}

std::optional<std::pair<std::string, std::string>> ParseValueLine(const std::string& line) {
    if (line.empty() || line[0] != '"') return std::nullopt;
    std::string name;
    std::size_t i = 1;
    for (; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            name += line[++i];
        } else if (line[i] == '"') {
            break;
        } else {
            name += line[i];
        }
    }
    if (i >= line.size() || i + 1 >= line.size() || line[i + 1] != '=') return std::nullopt;
    return std::make_pair(name, line.substr(i + 2));
}

std::unique_ptr<SettingsStore>& UserStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace

std::string NormaliseKeyPath(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

std::string SettingsStore::DefaultPath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/Vantrel/settings.reg";
}

SettingsStore& SettingsStore::User() {
    auto& store = UserStore();
    if (!store) store = std::make_unique<SettingsStore>(DefaultPath());
    return *store;
}

void SettingsStore::ResetUser() {
    UserStore().reset();
}

bool SettingsStore::IsForeignFile() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line != kHeader;
}

void SettingsStore::KeepForeignFile() const {
    // A file that is not ours (or whose first line was damaged) is moved
    // aside rather than overwritten, so nothing a user had there is lost:
    // settings.reg.unreadable, then .unreadable.2, .3 and so on.
    if (!IsForeignFile()) return;
    constexpr int kMostKept = 100;
    std::string aside = path_ + ".unreadable";
    for (int n = 2; n <= kMostKept && ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = path_ + ".unreadable." + std::to_string(n);
    ::rename(path_.c_str(), aside.c_str());
}

SettingsStore::Tree SettingsStore::load() const {
    Tree tree;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return tree;
    std::string line;
    if (!std::getline(in, line)) return tree;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kHeader) return tree;  // foreign file: nothing in it is ours
    std::string current;
    bool inKey = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = NormaliseKeyPath(line.substr(1, line.size() - 2));
            tree[current];
            inKey = true;
            continue;
        }
        if (!inKey) continue;
        auto value = ParseValueLine(line);
        if (!value) continue;
        auto bytes = ParseHexList(value->second);
        if (!bytes) continue;  // a damaged value reads as absent
        tree[current][value->first] = std::move(*bytes);
    }
    return tree;
}

bool SettingsStore::save(const Tree& tree) const {
    // errno of the step that failed, for the user to be told where and why.
    saveError_ = 0;
    errno = 0;
    if (Save(tree)) return true;
    saveError_ = errno != 0 ? errno : EIO;
    return false;
}

bool SettingsStore::Save(const Tree& tree) const {
    const std::size_t slash = path_.rfind('/');
    if (slash != std::string::npos && !MakeDirs(path_.substr(0, slash))) return false;
    KeepForeignFile();
    std::ostringstream text;
    text << kHeader << "\n";
    for (const auto& [key, values] : tree) {
        text << "[" << key << "]\n";
        for (const auto& [name, bytes] : values) {
            text << QuoteName(name) << "=hex:";
            static const char* digits = "0123456789abcdef";
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i) text << ',';
                text << digits[bytes[i] >> 4] << digits[bytes[i] & 15];
            }
            text << "\n";
        }
    }
    const std::string data = text.str();
    const std::string temp = path_ + ".tmp." + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = err;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the store.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // Closed also when the sync failed, so no descriptor is left behind.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        errno = err;
        return false;
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        errno = err;
        return false;
    }
    return true;
}

bool SettingsStore::keyExists(const std::string& key) const {
    const Tree tree = load();
    return tree.count(NormaliseKeyPath(key)) != 0;
}

bool SettingsStore::createKey(const std::string& key) {
    Tree tree = load();
    const std::string k = NormaliseKeyPath(key);
    if (tree.count(k)) return true;
    tree[k];
    return save(tree);
}

std::optional<SettingsStore::Bytes> SettingsStore::readValue(const std::string& key,
                                                             const std::string& name) const {
    const Tree tree = load();
    const auto k = tree.find(NormaliseKeyPath(key));
    if (k == tree.end()) return std::nullopt;
    const auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

bool SettingsStore::writeValue(const std::string& key, const std::string& name,
                               const Bytes& value) {
    Tree tree = load();
    tree[NormaliseKeyPath(key)][name] = value;
    return save(tree);
}

bool SettingsStore::deleteValue(const std::string& key, const std::string& name) {
    Tree tree = load();
    const auto k = tree.find(NormaliseKeyPath(key));
    if (k == tree.end() || k->second.erase(name) == 0) return false;
    return save(tree);
}

std::map<std::string, SettingsStore::Bytes> SettingsStore::values(const std::string& key) const {
    const Tree tree = load();
    const auto k = tree.find(NormaliseKeyPath(key));
    if (k == tree.end()) return {};
    return k->second;
}

}  // namespace vantrel
