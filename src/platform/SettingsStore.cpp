/*
 * Keeps a two-level map of key paths to named byte values in one text file. The file holds a
 * header line, then "[key]" lines, each followed by lines of the form "name"=hex:... for that key.
 * Every public call reloads the whole file through load(), and no tree is kept between calls. A
 * change edits the loaded tree and writes all of it back through save(), which records the errno
 * and text of a failed write in mutable fields. Before writing, a file at the target whose first
 * line is not the header is renamed aside.
 */
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/FileTarget.h"
#include "platform/TextFile.h"

namespace vantrel {
namespace {

// Every file this code writes starts with this line. load() and IsForeignFile() compare the first
// line against it exactly, after dropping a trailing CR.
constexpr const char* kHeader = "Vantrel settings store 1";

// Creates each folder along `dir` in turn, owner-only (0700). A folder already there is fine; any
// other mkdir failure stops with errno set. Empty pieces from doubled or trailing slashes are
// skipped, so "/a//b/" makes "/a" and then "/a/b".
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

// The value of one hex digit in either case, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "hex:01,02,ff" -> bytes; nullopt when malformed.
std::optional<SettingsStore::Bytes> ParseHexList(const std::string& text) {
    // "hex:" with nothing after it reads as an empty value, and each byte must be exactly two
    // digits: "hex:0a,FF" gives {10, 255}, while "hex:a" and "hex:0a;ff" are refused.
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
        // Line breaks are dropped rather than escaped, because load() reads one value per line.
        if (c == '\n' || c == '\r') continue;
        out += c;
    }
    return out + "\"";
}

std::optional<std::pair<std::string, std::string>> ParseValueLine(const std::string& line) {
    // Reads the quoted name, taking the character after each backslash as it is, up to the first
    // unescaped quote. The value text is everything after the '=' that must follow that quote:
    // "a\"b"=hex:01 gives the name a"b and the text "hex:01".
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

// One store per process, made by the first User() call and dropped by ResetUser(). The next User()
// after a reset reads DefaultPath() again.
std::unique_ptr<SettingsStore>& UserStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace

// Turns each '/' into '\', then drops separators at the start, repeated separators and trailing
// separators: "/Software//Vantrel/" becomes "Software\Vantrel". Every public method passes its key
// through here, so key paths that differ only in separators reach the same entry.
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
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise the base is HOME/.config,
    // or /tmp when HOME is unset or empty.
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

std::optional<std::string> SettingsStore::ReadFile(const std::string& path) {
    // A store that is a pipe or a device reads as holding nothing, at once.
    std::string text;
    std::string error;
    if (!ReadTextFile(path, text, error, std::chrono::milliseconds(0))) return std::nullopt;
    return text;
}

bool SettingsStore::IsForeignFile(const std::string& path) {
    // A missing file is not foreign, so the first save simply creates it.
    if (::access(path.c_str(), F_OK) != 0) return false;
    // A file there that cannot be read (too large, not ours to read) is not
    // one we can keep either: it is moved aside, not written over.
    const auto text = ReadFile(path);
    if (!text) return true;
    std::istringstream in(*text);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line != kHeader;
}

void SettingsStore::KeepForeignFile(const std::string& path) {
    // A file that is not ours (or whose first line was damaged) is moved
    // aside rather than overwritten, so nothing a user had there is lost:
    // settings.reg.unreadable, then .unreadable.2, .3 and so on.
    if (!IsForeignFile(path)) return;
    constexpr int kMostKept = 100;
    // Starts with path.unreadable and steps to .2, .3 and so on while the current name exists, for
    // at most kMostKept names.
    std::string aside = path + ".unreadable";
    for (int n = 2; n <= kMostKept && ::access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".unreadable." + std::to_string(n);
    ::rename(path.c_str(), aside.c_str());
}

SettingsStore::Tree SettingsStore::load() const {
    Tree tree;
    const auto text = ReadFile(path_);
    if (!text) return tree;
    std::istringstream in(*text);
    std::string line;
    if (!std::getline(in, line)) return tree;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kHeader) return tree;  // foreign file: nothing in it is ours
    std::string current;
    // Value lines that come before the first "[key]" line belong to no key and are skipped.
    bool inKey = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = NormaliseKeyPath(line.substr(1, line.size() - 2));
            // Creates the key even when it has no values, so a key made by createKey() survives a
            // reload.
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
    // errno of the step that failed, and the words for it, for the user to
    // be told where and why.
    saveError_ = 0;
    saveErrorText_.clear();
    errno = 0;
    if (Save(tree)) return true;
    // errno was cleared before Save() so that a stale value is not reported. A failure that left
    // errno at 0 is reported as EIO.
    saveError_ = errno != 0 ? errno : EIO;
    // Text already set by ResolveFileTarget() or WriteTextFile() is kept; otherwise the system's
    // words for the errno are used.
    if (saveErrorText_.empty()) saveErrorText_ = std::strerror(saveError_);
    return false;
}

bool SettingsStore::Save(const Tree& tree) const {
    const std::size_t slash = path_.rfind('/');
    // The parent folder is made first. A path with no slash gets no folder made.
    if (slash != std::string::npos && !MakeDirs(path_.substr(0, slash))) return false;
    // The store follows a link to where the file really is; a store path
    // that is a device, a pipe or a folder is left alone.
    const auto target = ResolveFileTarget(path_, saveErrorText_);
    if (!target) {
        if (errno == 0) errno = EINVAL;
        return false;
    }
    // Checked on the resolved path, so the file a link leads to is the one moved aside, not the
    // link itself.
    KeepForeignFile(target->path);
    std::ostringstream text;
    text << kHeader << "\n";
    // Tree is a std::map, so keys and names are written in sorted order. Each byte is written as
    // two lowercase hex digits: {1, 255} becomes hex:01,ff.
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
    // 0600 is the mode for a newly made file. Where ResolveFileTarget reports a mode for an
    // existing file, WriteTextFile() applies that mode instead.
    return WriteTextFile(target->path, text.str(), saveErrorText_, 0600);
}

bool SettingsStore::keyExists(const std::string& key) const {
    const Tree tree = load();
    return tree.count(NormaliseKeyPath(key)) != 0;
}

bool SettingsStore::createKey(const std::string& key) {
    Tree tree = load();
    const std::string k = NormaliseKeyPath(key);
    // An existing key is left untouched and the file is not rewritten.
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
    // Creates the key if it is missing and replaces any value of that name. The name itself is not
    // normalised.
    tree[NormaliseKeyPath(key)][name] = value;
    return save(tree);
}

bool SettingsStore::deleteValue(const std::string& key, const std::string& name) {
    Tree tree = load();
    const auto k = tree.find(NormaliseKeyPath(key));
    // Returns false without writing when either the key or the name is absent.
    if (k == tree.end() || k->second.erase(name) == 0) return false;
    return save(tree);
}

std::map<std::string, SettingsStore::Bytes> SettingsStore::values(const std::string& key) const {
    const Tree tree = load();
    const auto k = tree.find(NormaliseKeyPath(key));
    // An unknown key gives the same empty map as a key with no values.
    if (k == tree.end()) return {};
    return k->second;
}

}  // namespace vantrel
