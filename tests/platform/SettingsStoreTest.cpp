// The settings store file and CSettingsKey's 4-byte values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/CSettingsKey.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;
using vantrel::SettingsStore;

namespace {

// Each test gets its own folder, and XDG_CONFIG_HOME is pointed at it before ResetUser runs, so
// the user store is set up again from that folder. TearDown resets it once more so no later test
// goes on using this folder.
struct StoreFixture : ::testing::Test {
    TestFolder folder{"vantrel-store"};
    // This reference into folder is valid only because folder is declared first, and members are
    // initialised in declaration order.
    const fs::path& dir = folder.path();
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        SettingsStore::ResetUser();
    }
    void TearDown() override { SettingsStore::ResetUser(); }
    // The EXPECT_TRUE checks record a failure but do not stop the test. The key is returned either
    // way, so a failed SetKey shows up again in the calls made on it.
    CSettingsKey key() {
        CSettingsKey k;
        EXPECT_TRUE(k.SetRootKey(CSettingsKey::CurrentUser));
        EXPECT_TRUE(k.SetKey("Software\\Vantrel\\", true));
        return k;
    }
};

TEST_F(StoreFixture, FileLivesUnderXdgConfigHome) {
    key().WriteInt("LastDevice", 3);
    EXPECT_TRUE(fs::exists(dir / "Vantrel" / "settings.reg"));
}

// Before any write, the value is absent and ReadInt gives back the default of 1.
TEST_F(StoreFixture, IntegersRoundTripAsFourLittleEndianBytes) {
    CSettingsKey k = key();
    EXPECT_FALSE(k.ValueExists("CommPort"));
    EXPECT_EQ(k.ReadInt("CommPort", 1), 1);
    // These values cover zero, byte boundaries, the sign bit and both ends of the 32-bit range.
    for (std::int32_t v : {0, 3, 255, 65536, -1, INT32_MIN, INT32_MAX}) {
        ASSERT_TRUE(k.WriteInt("CommPort", v));
        EXPECT_TRUE(k.ValueExists("CommPort"));
        EXPECT_EQ(k.ReadInt("CommPort", 1), v);
    }
    // 0x04030201 is stored lowest byte first, giving the bytes 01 02 03 04. The store path is the
    // root name plus "Software\Vantrel" without its trailing backslash.
    k.WriteInt("CommPort", 0x04030201);
    auto raw = SettingsStore::User().readValue("HKEY_CURRENT_USER\\Software\\Vantrel", "CommPort");
    ASSERT_TRUE(raw);
    EXPECT_EQ(*raw, (SettingsStore::Bytes{1, 2, 3, 4}));
}

// Five bytes are not read as a number even though the first four would give 3. ReadInt returns the
// default of 1 instead.
TEST_F(StoreFixture, ValueLongerThanFourBytesReadsAsDefault) {
    SettingsStore::User().writeValue("HKEY_CURRENT_USER\\Software\\Vantrel", "CommPort",
                                     {3, 0, 0, 0, 0});
    EXPECT_EQ(key().ReadInt("CommPort", 1), 1);
}

TEST_F(StoreFixture, DamagedOrForeignFileReadsAsAbsentValues) {
    // The cases are an empty file, binary bytes, a hex value cut short, a name with no closing
    // quote, and a well-formed value with no header line.
    const char* contents[] = {
        "",
        "\x01\x02\xff garbage",
        "Vantrel settings store 1\n[HKEY_CURRENT_USER\\Software\\Vantrel]\n\"CommPort\"=hex:0",
        "Vantrel settings store 1\n[HKEY_CURRENT_USER\\Software\\Vantrel]\n\"CommPort=hex:03",
        "[HKEY_CURRENT_USER\\Software\\Vantrel]\n\"CommPort\"=hex:03,00,00,00\n",
    };
    for (const char* text : contents) {
        // The directory is made here because the first case may run before the store has ever
        // written it.
        fs::create_directories(dir / "Vantrel");
        std::ofstream(dir / "Vantrel" / "settings.reg", std::ios::binary) << text;
        CSettingsKey k = key();
        EXPECT_EQ(k.ReadInt("CommPort", 1), 1) << text;
        // And the store can be written again over it.
        EXPECT_TRUE(k.WriteInt("CommPort", 7));
        EXPECT_EQ(k.ReadInt("CommPort", 1), 7);
    }
}

// Three foreign files in turn get the suffixes .unreadable, .unreadable.2 and .unreadable.3. The
// second loop checks that each one still holds its bytes exactly.
TEST_F(StoreFixture, EveryForeignFileIsMovedAsideNoneOverwritten) {
    fs::create_directories(dir / "Vantrel");
    // Each damaged file goes to a name of its own; the earlier ones stay.
    const struct {
        const char* contents;
        const char* keptAs;
    } files[] = {
        {"someone else's notes\n", "settings.reg.unreadable"},
        {"\x7f"
         "ELF damaged\n",
         "settings.reg.unreadable.2"},
        {"third\n", "settings.reg.unreadable.3"},
    };
    for (const auto& f : files) {
        std::ofstream(dir / "Vantrel" / "settings.reg", std::ios::binary) << f.contents;
        CSettingsKey k = key();
        EXPECT_TRUE(k.WriteInt("LastDevice", 2));
        EXPECT_EQ(k.ReadInt("LastDevice", 0), 2);
    }
    for (const auto& f : files) {
        std::ifstream kept(dir / "Vantrel" / f.keptAs, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(text, f.contents) << f.keptAs;
    }
}

// A store behind a link is written where the link leads, and the link
// stays; a store path that is a pipe is neither waited on nor replaced.
TEST_F(StoreFixture, AStoreBehindALinkIsFollowedAndOneThatIsNoFileIsLeftAlone) {
    fs::create_directories(dir / "Vantrel");
    fs::create_directories(dir / "dotfiles");
    const fs::path store = dir / "Vantrel" / "settings.reg";
    // The link points at a file that does not exist yet. The first write creates that file through
    // the link.
    fs::create_symlink(dir / "dotfiles" / "vantrel.reg", store);
    CSettingsKey k = key();
    EXPECT_TRUE(k.WriteInt("LastDevice", 4));
    EXPECT_TRUE(fs::is_symlink(store));
    std::ifstream real(dir / "dotfiles" / "vantrel.reg", std::ios::binary);
    std::string first;
    std::getline(real, first);
    EXPECT_EQ(first, "Vantrel settings store 1");
    EXPECT_EQ(k.ReadInt("LastDevice", 0), 4);

    // Once the store path is a FIFO, a read gives the default of 0 without blocking. The write is
    // refused, and the FIFO is neither replaced nor moved aside.
    fs::remove(store);
    ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
    EXPECT_EQ(k.ReadInt("LastDevice", 0), 0);
    EXPECT_FALSE(k.WriteInt("LastDevice", 5));
    EXPECT_EQ(SettingsStore::User().saveErrorText(),
              "it is a pipe, not a regular file; nothing was written to it");
    EXPECT_EQ(fs::symlink_status(store).type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(dir / "Vantrel" / "settings.reg.unreadable"));
}

// A store file too large to read is not written over: it goes aside like a
// foreign one.
TEST_F(StoreFixture, AStoreTooLargeToReadIsMovedAsideNotOverwritten) {
    fs::create_directories(dir / "Vantrel");
    // The file is larger than kMaxTextFileSize by the length of the header plus one newline.
    const std::string big =
        "Vantrel settings store 1\n" + std::string(vantrel::kMaxTextFileSize, '#') + "\n";
    std::ofstream(dir / "Vantrel" / "settings.reg", std::ios::binary) << big;
    CSettingsKey k = key();
    EXPECT_EQ(k.ReadInt("LastDevice", 0), 0);
    EXPECT_TRUE(k.WriteInt("LastDevice", 6));
    EXPECT_EQ(k.ReadInt("LastDevice", 0), 6);
    // The whole oversized file, every byte, is kept under the .unreadable name.
    EXPECT_EQ(fs::file_size(dir / "Vantrel" / "settings.reg.unreadable"), big.size());
}

TEST_F(StoreFixture, KeyPathsAndRoots) {
    CSettingsKey k;
    // An unknown root value is refused.
    EXPECT_FALSE(k.SetRootKey(0x12345678u));
    // Opening a missing key without the create flag fails. Once it has been created, the form with
    // a trailing backslash and the empty path both open.
    EXPECT_FALSE(k.SetKey("Software\\Nobody", false));
    EXPECT_TRUE(k.SetKey("Software\\Nobody", true));
    EXPECT_TRUE(k.SetKey("Software\\Nobody\\", false));
    EXPECT_TRUE(k.SetKey("", false));
}

TEST_F(StoreFixture, WriteFailureIsReportedNotHidden) {
    fs::create_directories(dir);
    // A file where the Vantrel directory should be makes every write fail.
    std::ofstream(dir / "Vantrel") << "in the way";
    CSettingsKey k;
    EXPECT_FALSE(k.SetKey("Software\\Vantrel\\", true));
    EXPECT_FALSE(k.WriteInt("LastDevice", 1));
    // Why, for the user to be told.
    EXPECT_EQ(SettingsStore::User().saveError(), ENOTDIR);

    // Removing that file lets both the key and the write succeed, and a good write sets saveError
    // back to 0.
    fs::remove(dir / "Vantrel");
    EXPECT_TRUE(k.SetKey("Software\\Vantrel\\", true));
    EXPECT_TRUE(k.WriteInt("LastDevice", 1));
    EXPECT_EQ(SettingsStore::User().saveError(), 0);
}

}  // namespace
