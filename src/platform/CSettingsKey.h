#pragma once
// One key of the settings store, in the shape the rest of the program uses:
// pick a root, pick a key path, read and write 4-byte integers.
#include <cstdint>
#include <string>

class CSettingsKey {
public:
    enum Root : std::uint32_t {
        ClassesRoot = 0x80000000u,
        CurrentUser = 0x80000001u,
        LocalMachine = 0x80000002u,
        Users = 0x80000003u,
    };

    bool SetRootKey(std::uint32_t root);
    bool SetKey(const std::string& path, bool create);
    bool ValueExists(const std::string& name) const;
    std::int32_t ReadInt(const std::string& name, std::int32_t defaultValue) const;
    bool WriteInt(const std::string& name, std::int32_t value);
    // A text value: the stored bytes up to the first NUL.
    std::string ReadString(const std::string& name, const std::string& defaultValue) const;
    bool WriteString(const std::string& name, const std::string& value);

    void SetFlushAfterWrite(bool on) { flushAfterWrite_ = on; }
    int LastError() const { return lastError_; }
    const std::string& KeyPath() const { return keyPath_; }

private:
    std::string FullPath() const;

    int lastError_ = 0;
    std::uint32_t root_ = CurrentUser;
    // Every write is made durable by the store itself; the switch is kept
    // for callers that set it.
    bool flushAfterWrite_ = false;
    std::string keyPath_;
};
