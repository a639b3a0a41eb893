#pragma once
// The user's settings store: keys holding named binary values, kept in one
// small text file under $XDG_CONFIG_HOME/Vantrel/. Every write replaces the
// file atomically; a damaged or foreign file reads as holding nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

class SettingsStore {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit SettingsStore(std::string filePath) : path_(std::move(filePath)) {}
    // $XDG_CONFIG_HOME/Vantrel/settings.reg, XDG_CONFIG_HOME defaulting to ~/.config.
    static std::string DefaultPath();
    // The store of the current user, at DefaultPath() as it is when first used
    // (tests point XDG_CONFIG_HOME elsewhere and call Reset()).
    static SettingsStore& User();
    static void ResetUser();

    const std::string& path() const { return path_; }
    // errno of the last write that could not be saved; 0 after a saved one.
    int saveError() const { return saveError_; }
    // The same in words (a store path that is no regular file is refused
    // with its own reason).
    const std::string& saveErrorText() const { return saveErrorText_; }

    bool keyExists(const std::string& key) const;
    bool createKey(const std::string& key);
    std::optional<Bytes> readValue(const std::string& key, const std::string& name) const;
    bool writeValue(const std::string& key, const std::string& name, const Bytes& value);
    bool deleteValue(const std::string& key, const std::string& name);
    // All values of a key, by name.
    std::map<std::string, Bytes> values(const std::string& key) const;

private:
    using Tree = std::map<std::string, std::map<std::string, Bytes>>;
    Tree load() const;
    bool save(const Tree& tree) const;
    static std::optional<std::string> ReadFile(const std::string& path);
    static bool IsForeignFile(const std::string& path);
    static void KeepForeignFile(const std::string& path);
    bool Save(const Tree& tree) const;

    std::string path_;
    mutable int saveError_ = 0;
    mutable std::string saveErrorText_;
};

// Canonical form of a key path: backslash-separated, no leading or trailing
// separator, so "Software\Vantrel\" and "Software\Vantrel" name one key.
std::string NormaliseKeyPath(const std::string& key);

}  // namespace vantrel
