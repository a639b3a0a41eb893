// The change journal: an entry's intent is on disk before the change and its
// outcome after; an entry without an outcome reads as interrupted with its
// as-found values intact; a damaged line costs only itself; a value can never
// break its line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// 2026-12-17 08:25:12 UTC.
std::chrono::system_clock::time_point FixedNow() {
    return std::chrono::system_clock::from_time_t(1797495912);
}

struct ChangeJournalTest : ::testing::Test {
    TestFolder folder{"vantrel-journal"};
    const fs::path& dir = folder.path();

    ChangeJournal Journal() const {
        ChangeJournal journal(dir.string());
        journal.SetNow(&FixedNow);
        return journal;
    }
    static JournalIntent AlderSet() {
        JournalIntent intent;
        intent.operation = "set";
        intent.port = "COM3";
        intent.device = "/dev/ttyUSB0";
        intent.model = "Alder";
        intent.instrumentVersion = "1.07";
        intent.asFound = {{"KFactor", "13.74283"}, {"InputType", "\"s\""}};
        intent.sent = {{"KFactor", "2.5"}};
        return intent;
    }
    std::string File() const { return JournalFileOf(dir.string(), 2026); }
    void AppendRaw(const std::string& bytes) const {
        std::ofstream(File(), std::ios::app | std::ios::binary) << bytes;
    }
};

TEST_F(ChangeJournalTest, AnEntryReadsBackWithItsIntentAndOutcome) {
    ChangeJournal journal = Journal();
    const std::string id = journal.Begin(AlderSet());
    ASSERT_FALSE(id.empty()) << journal.error();
    ASSERT_TRUE(journal.Finish(id, {"done", {{"KFactor", "2.5"}, {"InputType", "\"s\""}}}));
    const std::string second = journal.Begin(AlderSet());
    EXPECT_NE(second, id);

    const JournalRead read = ReadJournal(dir.string());
    EXPECT_TRUE(read.skipped.empty());
    ASSERT_EQ(read.entries.size(), 2u);
    const JournalEntry& entry = read.entries[0];
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.utc, "2026-12-17T08:25:12Z");
    EXPECT_EQ(entry.local.substr(0, 4), "2026");
    EXPECT_FALSE(entry.operatorName.empty());
    EXPECT_EQ(entry.intent.model, "Alder");
    EXPECT_EQ(entry.intent.device, "/dev/ttyUSB0");
    EXPECT_EQ(entry.intent.asFound, AlderSet().asFound);
    EXPECT_EQ(entry.intent.sent, AlderSet().sent);
    ASSERT_FALSE(entry.Interrupted());
    EXPECT_EQ(entry.Result(), "done");
    EXPECT_EQ(entry.outcome->asLeft.front(),
              (std::pair<std::string, std::string>{"KFactor", "2.5"}));
    // The second never finished: interrupted, with what it found.
    EXPECT_TRUE(read.entries[1].Interrupted());
    EXPECT_EQ(read.entries[1].Result(), "interrupted");
    EXPECT_EQ(read.entries[1].intent.asFound, AlderSet().asFound);
}

// A crash in the middle of a line, a line edited by hand, an outcome of no
// entry: each is skipped and named by its line; everything else reads.
TEST_F(ChangeJournalTest, ADamagedLineIsSkippedAndReportedAndCostsOnlyItself) {
    ChangeJournal journal = Journal();
    const std::string first = journal.Begin(AlderSet());
    ASSERT_FALSE(first.empty());
    AppendRaw("{\"id\":\"x\",\"event\":\"intent\",\"asFound\":{\"KFac");  // cut short, no newline
    const std::string second = journal.Begin(AlderSet());
    ASSERT_TRUE(journal.Finish(second, {"done", {}}));
    AppendRaw("not json at all\n{\"id\":\"nobody\",\"event\":\"outcome\",\"asLeft\":{}}\n[1,2]\n");
    ASSERT_TRUE(journal.Finish(first, {"failed: no reply", {}}));

    const JournalRead read = ReadJournal(dir.string());
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].Result(), "failed: no reply");
    EXPECT_EQ(read.entries[1].Result(), "done");
    ASSERT_EQ(read.skipped.size(), 4u);
    EXPECT_EQ(read.skipped[0].rfind("journal-2026.jsonl line 2: ", 0), 0u) << read.skipped[0];
    EXPECT_EQ(read.skipped[2], "journal-2026.jsonl line 6: an outcome of no entry");
    EXPECT_EQ(read.skipped[3], "journal-2026.jsonl line 7: not a journal entry");
}

// Values come from instruments and users: one that is not a single JSON
// value (a line break, a second member, an object) goes in as a string.
TEST_F(ChangeJournalTest, AValueCannotBreakItsLineOrAddMembers) {
    JournalIntent intent = AlderSet();
    intent.sent = {{"TagName", "1,\"model\":\"Birch\""},
                   {"Note", "a\nb"},
                   {"Obj", "{\"a\":1}"},
                   {"Empty", ""}};
    ChangeJournal journal = Journal();
    ASSERT_FALSE(journal.Begin(intent).empty());
    const JournalRead read = ReadJournal(dir.string());
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_TRUE(read.skipped.empty());
    EXPECT_EQ(read.entries[0].intent.model, "Alder");
    ASSERT_EQ(read.entries[0].intent.sent.size(), 4u);
    EXPECT_EQ(read.entries[0].intent.sent[0].second, "\"1,\\\"model\\\":\\\"Birch\\\"\"");
    EXPECT_EQ(read.entries[0].intent.sent[1].second, "\"a\\u000ab\"");
    std::ifstream in(File());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// A journal that cannot be written says why and stops nothing; a journal
// file planted as a link is not written through.
TEST_F(ChangeJournalTest, AJournalThatCannotBeWrittenSaysWhy) {
    fs::create_directories(dir.parent_path());
    std::ofstream(dir.string()) << "a file where the folder should be";
    ChangeJournal blocked = Journal();
    EXPECT_TRUE(blocked.Begin(AlderSet()).empty());
    EXPECT_NE(blocked.error().find("cannot"), std::string::npos) << blocked.error();
    EXPECT_FALSE(blocked.Finish("", {"done", {}}));
    fs::remove(dir);

    fs::create_directories(dir);
    const fs::path elsewhere = dir / "elsewhere";
    std::ofstream(elsewhere) << "keep\n";
    fs::create_symlink(elsewhere, File());
    ChangeJournal linked = Journal();
    EXPECT_TRUE(linked.Begin(AlderSet()).empty());
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep\n");
}

TEST_F(ChangeJournalTest, TheHistoryFiltersByModelSerialAndDateNewestFirst) {
    std::vector<JournalEntry> entries(4);
    const char* rows[][3] = {{"Alder", "", "2026-11-30T10:00:00Z"},
                             {"Dune", "12345", "2026-12-01T09:00:00Z"},
                             {"alder", "777", "2026-12-02T09:00:00Z"},
                             {"Dune", "12345", "2026-12-03T09:00:00Z"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].id = std::to_string(i);
        entries[i].intent.model = rows[i][0];
        entries[i].intent.serialNumber = rows[i][1];
        entries[i].utc = rows[i][2];
    }
    const auto ids = [](const std::vector<JournalEntry>& kept) {
        std::string out;
        for (const auto& e : kept) out += e.id;
        return out;
    };
    EXPECT_EQ(ids(FilterJournal(entries, {})), "3210");
    EXPECT_EQ(ids(FilterJournal(entries, {.model = "ALDER"})), "20");
    EXPECT_EQ(ids(FilterJournal(entries, {.serialNumber = "12345"})), "31");
    EXPECT_EQ(ids(FilterJournal(entries, {.since = "2026-12-01"})), "321");
    EXPECT_EQ(ids(FilterJournal(entries, {.model = "dune", .since = "2026-12-02"})), "3");
    EXPECT_EQ(FindJournalEntry(entries, "2")->intent.serialNumber, "777");
    EXPECT_FALSE(FindJournalEntry(entries, "9"));
}

}  // namespace
