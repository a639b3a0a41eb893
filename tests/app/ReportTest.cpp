// The commissioning report from the window: the connection named as the
// command line names it ("demo simulator" in demo mode), the tag and
// technician asked with what was given last time and kept in the settings
// store (and changed from Main > Report Details... between reports), the
// instrument's serial number, and a record longer than a page numbered page
// by page.
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "PdfTestSupport.h"
#include "app/MenuCommands.h"
#include "devices/CBirchDevice.h"
#include "models/SettingsRecord.h"
#include "models/SettingsRecordAccess.h"
#include "report/ReportPdf.h"

using namespace apptest;

namespace {

// Demo mode connects to a simulator rather than a port, yet pane 1 of the status bar must still
// show its COM text while the report names the simulator.
TEST_F(MainWindowTest, AReportNamesTheDemoSimulatorAndRemembersTheSiteDetails) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    CVantrelDlg& w = Start(env);
    Select(Model::Birch);
    EXPECT_NE(w.StatusText(1).indexOf("COM"), -1) << "the status bar keeps its own text";

    std::vector<ReportDetails> asked;
    // The hook stands in for the details dialog. It records what the window offered, overwrites
    // the details with the test's answer and returns true as if accepted; capturing by reference
    // lets the test read `asked` afterwards.
    w.askReportDetails = [&](ReportDetails& details) {
        asked.push_back(details);
        details = {"Boiler room 2, FT-101", "J. Smith"};
        return true;
    };
    BirchRecord record;
    // RecordAccessOf gives the plain, never polled BirchRecord the RecordAccess view that
    // CompleteReport reads, so every value comes from a default record.
    RecordAccessOf<BirchRecord> access(record);
    ReportSheet sheet;
    w.CompleteReport(access, sheet);
    EXPECT_EQ(sheet.port, "demo simulator @ 1200bps");
    ASSERT_EQ(asked.size(), 1u);
    // The scratch settings start empty, so the first question offers empty strings.
    EXPECT_EQ(asked[0].tag, "") << "nothing given before";
    EXPECT_EQ(asked[0].technician, "");
    EXPECT_EQ(sheet.tag, "Boiler room 2, FT-101");
    EXPECT_EQ(sheet.technician, "J. Smith");

    // The next report offers what was given; a cancelled question keeps it.
    w.askReportDetails = [&](ReportDetails& details) {
        asked.push_back(details);
        details = {"changed", "changed"};
        return false;
    };
    ReportSheet next;
    w.CompleteReport(access, next);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].tag, "Boiler room 2, FT-101");
    EXPECT_EQ(asked[1].technician, "J. Smith");
    EXPECT_EQ(next.technician, "J. Smith");
    // Reading the store directly shows the first answer was persisted and the cancelled one never
    // reached it.
    EXPECT_EQ(ScratchSettings::Key().ReadString("ReportTechnician", ""), "J. Smith");
    // The live values under the page's labels.
    ASSERT_FALSE(next.live.empty()) << next.liveNote;
    // Even a default record yields a first live value labelled "Flow Rate".
    EXPECT_EQ(next.live[0].first, "Flow Rate");
}

TEST_F(MainWindowTest, ReportDetailsAreEditedFromTheMainMenuAndOfferedByTheNextReport) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    CVantrelDlg& w = Start(env);
    // CommandAction returns null for an unknown command, so the ASSERT stops the test before
    // `entry` is dereferenced.
    QAction* entry = w.CommandAction(kCmdReportDetails);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Report Details...");
    // The first top-level menu is Main; checking for a menu first keeps the contains call off a
    // null pointer.
    ASSERT_NE(w.menuBar()->actions().first()->menu(), nullptr);
    EXPECT_TRUE(w.menuBar()->actions().first()->menu()->actions().contains(entry))
        << "in the Main menu";

    std::vector<ReportDetails> asked;
    ReportDetails answer{"Plant room, FT-7", "A. Jones"};
    // `answer` and `accept` are captured by reference, so the same hook can be steered between
    // triggers.
    bool accept = true;
    w.askReportDetails = [&](ReportDetails& details) {
        asked.push_back(details);
        details = answer;
        return accept;
    };
    // trigger runs the command synchronously, so `asked` and the settings are updated by the next
    // line.
    entry->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].tag, "");
    EXPECT_EQ(ScratchSettings::Key().ReadString("ReportTag", ""), "Plant room, FT-7");
    EXPECT_EQ(ScratchSettings::Key().ReadString("ReportTechnician", ""), "A. Jones");

    // Cancelled, what was kept stays.
    accept = false;
    answer = {"changed", "changed"};
    entry->trigger();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].technician, "A. Jones");
    EXPECT_EQ(ScratchSettings::Key().ReadString("ReportTechnician", ""), "A. Jones");

    // The next report asks with them.
    Select(Model::Birch);
    BirchRecord record;
    RecordAccessOf<BirchRecord> access(record);
    ReportSheet sheet;
    w.CompleteReport(access, sheet);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].tag, "Plant room, FT-7");
    EXPECT_EQ(sheet.technician, "A. Jones");
}

// The Dune's serial number comes from its diagnostics, not from the
// settings or the poll's record; the Birch has none.
TEST_F(MainWindowTest, AReportCarriesTheInstrumentsSerialNumber) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    CVantrelDlg& w = Start(env);
    // A hook that always cancels keeps the test free of dialogs and leaves the sheet with whatever
    // is stored.
    w.askReportDetails = [](ReportDetails&) { return false; };
    Select(Model::Dune);
    const ModelBinding& binding = BindingOf(Model::Dune);
    auto record = binding.settings(w.CurrentVariant());
    {
        // The braces end the guard's life right after the read, before CompleteReport runs;
        // ReadSettings returns 0 on success.
        CSerialPort::ExchangeGuard guard(w.Port());
        ASSERT_EQ(ReadSettings(*record, w.MakeDriverContext()), 0);
    }
    RecordAccess& access(*record);
    ReportSheet sheet;
    w.CompleteReport(access, sheet);
    // The serial number the demo Dune reports must reach both the sheet and its HTML.
    EXPECT_EQ(sheet.serialNumber, "DU-104233");
    EXPECT_TRUE(ReportHtml(sheet).contains("DU-104233"));
    ASSERT_FALSE(sheet.live.empty()) << sheet.liveNote;

    // After switching to the Birch, no serial number from the Dune is carried over.
    Select(Model::Birch);
    BirchRecord birch;
    RecordAccessOf<BirchRecord> birchAccess(birch);
    ReportSheet none;
    w.CompleteReport(birchAccess, none);
    EXPECT_EQ(none.serialNumber, "");
}

TEST(ReportPdf, ARecordLongerThanAPageIsNumberedPageByPage) {
    QTemporaryDir dir;
    ReportSheet sheet;
    sheet.identity = {"Dune", "net"};
    sheet.tag = "Plant room";
    sheet.technician = "J. Smith";
    // Twelve settings still fit on one page.
    for (int i = 0; i < 12; ++i) sheet.settings.emplace_back("Setting " + std::to_string(i), "1");
    std::string error;
    const std::string shortPath = dir.filePath("short.pdf").toStdString();
    ASSERT_TRUE(WriteReportPdf(sheet, shortPath, error)) << error;
    EXPECT_EQ(PagesOf(shortPath), 1);

    // This brings the list to 160 settings; an unsent edit is added too, and the HTML must show it
    // marked "(not sent)".
    for (int i = 12; i < 160; ++i) sheet.settings.emplace_back("Setting " + std::to_string(i), "1");
    sheet.unsent.emplace_back("K", "2.500000");
    const std::string longPath = dir.filePath("long.pdf").toStdString();
    ASSERT_TRUE(WriteReportPdf(sheet, longPath, error)) << error;
    EXPECT_GE(PagesOf(longPath), 3) << "set at a readable size, over several pages";
    // PageFooter only formats the text and does not depend on the file just written.
    EXPECT_EQ(PageFooter(2, 3), "Page 2 of 3");

    const QString html = ReportHtml(sheet);
    for (const char* shown : {"Tag / location", "Plant room", "Technician", "J. Smith",
                              "Edits not sent", "2.500000 (not sent)"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(shown))) << shown;
    // serialNumber was never set, so the HTML gets no line for it.
    EXPECT_FALSE(html.contains("Serial number")) << "no line for a serial number not known";
}

}  // namespace
