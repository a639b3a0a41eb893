// View > Trend in the main window: nothing exists until it is opened; then
// every successful poll adds one point per value and a failed poll none;
// the export writes every point. Also what the window adds to a dialog's
// report: the settings as the dialog shows them and one poll's values.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/CTrendChart.h"
#include "app/CTrendPane.h"
#include "app/MenuCommands.h"
#include "devices/CBirchDevice.h"
#include "platform/TextFile.h"
#include "sim/Instrument.h"
#include "ui/FileDialogs.h"

using namespace apptest;

namespace {

TEST_F(MainWindowTest, TheTrendRecordsOnlyWhileOpen) {
    auto birch = vantrel::sim::MakeInstrument("birch");
    // The instrument is kept by pointer so that the test can make it silent later while the window
    // still talks to it.
    UseInstrument(birch);
    CVantrelDlg& w = Start();
    Select(Model::Birch);
    w.OnPollButton();
    // This poll comes before the pane is opened, so its values must not show up later as a point.
    EXPECT_EQ(w.TrendPane(), nullptr) << "nothing of the trend before it is opened";

    QAction* menu = w.CommandAction(kCmdTrend);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), "Trend");
    // Triggering the menu action is the user's path: it creates the pane and checks the action.
    menu->trigger();
    ASSERT_NE(w.TrendPane(), nullptr);
    CTrendPane& trend = *w.TrendPane();
    // The window is shown because a child widget only reports isVisible once its window is
    // visible.
    w.show();
    EXPECT_TRUE(trend.isVisible());
    EXPECT_TRUE(menu->isChecked());

    // Read before the loop, this proves that the poll made before opening left no point behind.
    const std::size_t before = trend.Data().Size();
    for (int i = 0; i < 3; ++i) {
        // The test clock moves 10 s before each poll, so the three times are distinct and rising.
        clock.sleep(10s);
        w.OnPollButton();
    }
    ASSERT_EQ(before, 0u);
    ASSERT_EQ(trend.Data().Size(), 3u);
    const auto& times = trend.Data().Times();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_LT(times[0], times[1]);
    ASSERT_FALSE(trend.Data().AllSeries().empty());
    EXPECT_EQ(trend.Data().AllSeries()[0].id, "FlowRate");
    EXPECT_EQ(trend.Chart().Series(), 0);

    // A silent instrument: the poll fails and adds nothing.
    birch->faults.silent = true;
    w.OnPollButton();
    // The message box shows that this poll really failed, rather than that it simply went
    // unrecorded.
    EXPECT_EQ(messages.boxes.size(), 1u) << "the poll failed";
    EXPECT_EQ(trend.Data().Size(), 3u);

    // Closed: the polls go by unrecorded.
    menu->trigger();
    EXPECT_FALSE(trend.isVisible());
    // The instrument answers again, so the missing point can only be because the pane is closed.
    birch->faults.silent = false;
    w.OnPollButton();
    // The pane object still exists after closing and keeps the three points it recorded while
    // open.
    EXPECT_EQ(trend.Data().Size(), 3u);
}

TEST_F(MainWindowTest, TheTrendExportsEveryPointAsCsv) {
    UseInstrument("birch");
    CVantrelDlg& w = Start();
    Select(Model::Birch);
    w.show();
    // ShowTrend(true) opens the pane directly, without going through the menu action.
    w.ShowTrend(true);
    for (int i = 0; i < 4; ++i) {
        clock.sleep(1s);
        w.OnPollButton();
    }
    QTemporaryDir dir;
    ScriptedFileDialogService files;
    SetFileDialogService(&files);
    // The scripted service answers each save dialog in turn from paths: the first for the CSV, the
    // second for the PNG.
    files.paths = {dir.filePath("trend.csv"), dir.filePath("trend.png")};
    w.TrendPane()->ExportCsv();
    w.TrendPane()->ExportPng();
    // The scripted service is a local, so it is uninstalled before it goes out of scope.
    SetFileDialogService(nullptr);
    std::string csv, error;
    ASSERT_TRUE(vantrel::ReadTextFile(dir.filePath("trend.csv").toStdString(), csv, error));
    std::vector<std::string> lines;
    // The text is split on each '\n'; anything after the last newline is dropped, so "a\nb\n"
    // gives two lines.
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(csv.substr(at, end - at));
    // Five lines: the header and one line for each of the four polls.
    ASSERT_EQ(lines.size(), 5u) << csv;
    // rfind with position 0 is a starts-with test, so the unit inside the brackets is left open.
    EXPECT_EQ(lines[0].rfind("Time,Seconds,FlowRate (", 0), 0u) << lines[0];
    const auto& times = w.TrendPane()->Data().Times();
    ASSERT_EQ(times.size(), 4u);
    // The second column is the time since the first point. Because the clock moved 1 s before each
    // poll, the last line holds times[3] − times[0], about 3.
    const std::size_t comma = lines[4].find(',');
    EXPECT_NEAR(std::stod(lines[4].substr(comma + 1)), times[3] - times[0], 1e-6) << lines[4];
    std::string png;
    ASSERT_TRUE(vantrel::ReadTextFile(dir.filePath("trend.png").toStdString(), png, error));
    // A PNG file starts with one non-text byte followed by "PNG", so characters 1 to 3 are
    // checked.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

// An export named over a pipe (here one that something reads) is refused
// with the reason, and the pipe is still a pipe.
TEST_F(MainWindowTest, TheTrendExportsOnlyToRegularFiles) {
    UseInstrument("birch");
    CVantrelDlg& w = Start();
    Select(Model::Birch);
    w.show();
    w.ShowTrend(true);
    w.OnPollButton();
    QTemporaryDir dir;
    const std::string pipe = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // With a reader holding the pipe open, a non-blocking open for writing would succeed, so the
    // refusal must come from a file-type check and not from a failed open.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ScriptedFileDialogService files;
    SetFileDialogService(&files);
    // Both dialogs are answered with the pipe, so each export meets it.
    files.paths = {dir.filePath("pipe"), dir.filePath("pipe")};
    w.TrendPane()->ExportCsv();
    w.TrendPane()->ExportPng();
    SetFileDialogService(nullptr);
    ::close(reader);
    // There is one box for each refused export.
    ASSERT_EQ(messages.boxes.size(), 2u);
    for (const auto& box : messages.boxes)
        EXPECT_EQ(box.text, "Cannot write " + dir.filePath("pipe") +
                                ":\nit is a pipe, not a regular file; nothing was written to it");
    struct stat st {};
    // After the exports the path is still a FIFO; no regular file has been put in its place.
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(MainWindowTest, PauseFreezesTheViewWhileRecordingGoesOn) {
    UseInstrument("birch");
    CVantrelDlg& w = Start();
    Select(Model::Birch);
    w.show();
    w.ShowTrend(true);
    CTrendPane& trend = *w.TrendPane();
    for (int i = 0; i < 3; ++i) {
        clock.sleep(10s);
        w.OnPollButton();
    }
    // The pane is paused after three points, so the view range taken next is the frozen one.
    trend.SetPaused(true);
    const auto frozen = trend.Chart().View();
    clock.sleep(10s);
    w.OnPollButton();
    // The fourth poll is still recorded in Data while paused.
    ASSERT_EQ(trend.Data().Size(), 4u);
    ASSERT_EQ(trend.Data().Times().size(), 4u);
    EXPECT_EQ(trend.Chart().View(), frozen);
    // Zoom works on the frozen view: a span of 20 s becomes 10 s, around the same data.
    trend.Chart().Zoom(0.5);
    EXPECT_NEAR(trend.Chart().View().second - trend.Chart().View().first,
                (frozen.second - frozen.first) / 2, 1e-6);
    trend.SetPaused(false);
    // After resuming, Fit spans exactly from the first recorded time to the last, including the
    // point taken while paused.
    trend.Chart().Fit();
    EXPECT_EQ(trend.Chart().View().second, trend.Data().Times().back());
    EXPECT_EQ(trend.Chart().View().first, trend.Data().Times().front());
}

TEST_F(MainWindowTest, AReportGetsTheDialogsViewOfTheSettingsAndOnePoll) {
    UseInstrument("birch");
    CVantrelDlg& w = Start();
    Select(Model::Birch);
    const RecordIdentity identity = w.Identity();
    EXPECT_EQ(identity.model, "Birch");
    // Birch is selected without any variant, so the identity's variant is empty.
    EXPECT_EQ(identity.variant, "");
    BirchRecord record;
    // A distinctive K factor makes the value easy to find in the settings text of the report.
    record.KFactor = 2.5;
    RecordAccessOf<BirchRecord> access(record);
    ReportSheet sheet;
    // The details prompt is answered with false, yet the sheet is still expected to get settings
    // and live values.
    w.askReportDetails = [](ReportDetails&) { return false; };
    w.CompleteReport(access, sheet);
    ASSERT_FALSE(sheet.settings.empty());
    bool kShown = false;
    // The search is loose: any label with a 'K' and any text containing "2.5", so the exact label
    // and number format are not fixed.
    for (const auto& [label, text] : sheet.settings)
        if (label.find('K') != std::string::npos && text.find("2.5") != std::string::npos)
            kShown = true;
    EXPECT_TRUE(kShown);
    // On failure, liveNote is printed, since it says why no live values were taken.
    ASSERT_FALSE(sheet.live.empty()) << sheet.liveNote;
    EXPECT_EQ(sheet.live[0].first, "Flow Rate") << "the page's label";
    EXPECT_NE(sheet.live[0].second.find(' '), std::string::npos) << "the value with its unit";
    EXPECT_TRUE(sheet.liveNote.empty());
}

}  // namespace
