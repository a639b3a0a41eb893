// The settings store in the registry: the keys and values of the settings
// file on other systems, a damaged value read as absent and replaced by the
// next write, a refused write reported.
#include <gtest/gtest.h>

#include <cerrno>

#include "WinTestKey.h"
#include "platform/CSettingsKey.h"
#include "platform/PortMap.h"
#include "platform/SettingsStore.h"

using vantrel::SettingsStore;

namespace {

CSettingsKey ProgramKey() {
    CSettingsKey k;
    EXPECT_TRUE(k.SetRootKey(CSettingsKey::CurrentUser));
    EXPECT_TRUE(k.SetKey("Software\\Vantrel\\", true));
    return k;
}

TEST(WinSettingsStore, ValuesRoundTripAsBinaryValuesUnderTheProgramsKey) {
    WinTestKey registry;
    CSettingsKey k = ProgramKey();
    EXPECT_FALSE(k.ValueExists("CommPort"));
    EXPECT_EQ(k.ReadInt("CommPort", 1), 1);
    for (const std::int32_t v : {0, 7, -1, 0x04030201}) {
        ASSERT_TRUE(k.WriteInt("CommPort", v));
        EXPECT_EQ(k.ReadInt("CommPort", 1), v);
    }
    // Four little-endian bytes, as binary: the file's "hex:" values.
    EXPECT_EQ(registry.Raw("", "CommPort"),
              (std::pair<DWORD, std::string>{REG_BINARY, std::string("\x01\x02\x03\x04", 4)}));
    ASSERT_TRUE(k.WriteString("LastFile", "C:\\Records\\Bj\xc3\xb6rk.json"));
    EXPECT_EQ(k.ReadString("LastFile", ""), "C:\\Records\\Bj\xc3\xb6rk.json");
    EXPECT_EQ(SettingsStore::User().saveError(), 0);

    // The port map's key is a subkey, with the same value names.
    SettingsStore& store = SettingsStore::User();
    ASSERT_TRUE(store.writeValue(vantrel::PortMap::kStoreKey, "COM5", {'C', 'O', 'M', '5', 0}));
    EXPECT_EQ(registry.Raw("Ports", "COM5").first, static_cast<DWORD>(REG_BINARY));
    const auto values = store.values(vantrel::PortMap::kStoreKey);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.begin()->first, "COM5");
    EXPECT_TRUE(store.deleteValue(vantrel::PortMap::kStoreKey, "COM5"));
    EXPECT_FALSE(store.deleteValue(vantrel::PortMap::kStoreKey, "COM5"));
    EXPECT_TRUE(store.values(vantrel::PortMap::kStoreKey).empty());
}

TEST(WinSettingsStore, ADamagedValueReadsAsAbsentAndTheNextWriteReplacesIt) {
    WinTestKey registry;
    CSettingsKey k = ProgramKey();
    const DWORD dword = 9;
    const std::string fiveBytes = "\x01\x02\x03\x04\x05";
    struct Damage {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    };
    const Damage damages[] = {
        {"text", REG_SZ, L"7", 2 * sizeof(wchar_t)},
        {"number", REG_DWORD, &dword, sizeof dword},
        {"too long for a number", REG_BINARY, fiveBytes.data(), 5},
        {"no type", REG_NONE, fiveBytes.data(), 4},
    };
    for (const Damage& d : damages) {
        registry.SetRaw("", "CommPort", d.type, d.data, d.size);
        EXPECT_EQ(k.ReadInt("CommPort", 1), 1) << d.what;
        EXPECT_TRUE(k.WriteInt("CommPort", 7)) << d.what;
        EXPECT_EQ(k.ReadInt("CommPort", 1), 7) << d.what;
        EXPECT_EQ(registry.Raw("", "CommPort").first, static_cast<DWORD>(REG_BINARY)) << d.what;
    }
    // A damaged value leaves the others readable.
    registry.SetText("", "Broken", L"x");
    ASSERT_TRUE(k.WriteInt("LastDevice", 2));
    EXPECT_EQ(k.ReadInt("LastDevice", 0), 2);
    EXPECT_EQ(SettingsStore::User().values("HKEY_CURRENT_USER\\Software\\Vantrel").count("Broken"),
              0u);
}

TEST(WinSettingsStore, KeyPathsAndAWriteThatCannotBeMadeIsReported) {
    WinTestKey registry;
    CSettingsKey k;
    EXPECT_FALSE(k.SetRootKey(0x12345678u));
    EXPECT_FALSE(k.SetKey("Software\\Vantrel\\Nobody", false));
    EXPECT_TRUE(k.SetKey("Software\\Vantrel\\Nobody", true));
    EXPECT_TRUE(k.SetKey("Software\\Vantrel\\Nobody\\", false));
    EXPECT_TRUE(k.SetKey("", false));

    // A store whose key cannot be made says why, and a later good write
    // clears the failure.
    SettingsStore nowhere("HKEY_NOWHERE\\Software\\Vantrel");
    EXPECT_FALSE(nowhere.writeValue("HKEY_CURRENT_USER\\Software\\Vantrel", "LastDevice", {1}));
    EXPECT_NE(nowhere.saveError(), 0);
    EXPECT_FALSE(nowhere.saveErrorText().empty());
    EXPECT_FALSE(nowhere.readValue("HKEY_CURRENT_USER\\Software\\Vantrel", "LastDevice"));

    SettingsStore& store = SettingsStore::User();
    EXPECT_TRUE(store.writeValue("HKEY_CURRENT_USER\\Software\\Vantrel", "LastDevice", {1}));
    EXPECT_EQ(store.saveError(), 0);
    EXPECT_TRUE(store.saveErrorText().empty());
}

}  // namespace
