// A device that goes away while the port is open: the window says so at once
// and names the device, and Poll Now tries the same port once more.
#include "AppTestSupport.h"

using namespace apptest;

namespace {

TEST_F(MainWindowTest, HangUpShowsOfflineWithTheDeviceAndPollNowReopensOnce) {
    CVantrelDlg& w = Start();
    ASSERT_EQ(w.StatusText(1), "Online - COM1: @ 1200bps");
    const auto opens = opener->opened.size();
    // The whole reply is in; the line goes before the read has ended.
    onFirstReply = [&] { opener->sim.lastLine()->hangUp(); };
    w.OnPollButton();
    EXPECT_EQ(w.StatusText(1), "Offline - /dev/fake1");
    EXPECT_FALSE(w.IsOnline());

    // The automatic poll does not re-open: it fails, and the pane already
    // says why when the failure is reported.
    CheckAutoPoll(true);
    QString paneAtFailure;
    messages.onShow = [&](const RecordingMessageService::Box&) { paneAtFailure = w.StatusText(1); };
    w.OnTimer();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Communication Error, Check Cables & Try Again");
    EXPECT_EQ(paneAtFailure, "Offline - /dev/fake1");
    EXPECT_EQ(opener->opened.size(), opens);

    messages.onShow = nullptr;
    w.OnPollButton();
    ASSERT_EQ(opener->opened.size(), opens + 1);
    EXPECT_EQ(opener->opened.back(), 1);
    EXPECT_EQ(w.StatusText(1), "Online - COM1: @ 1200bps");
    EXPECT_TRUE(w.IsOnline());
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(Element("FlowRate"), "---");

    // Once back, Poll Now polls without opening again.
    w.OnPollButton();
    EXPECT_EQ(opener->opened.size(), opens + 1);
}

TEST_F(MainWindowTest, DeviceStillGoneGivesTheOpenErrorAndNoPoll) {
    CVantrelDlg& w = Start();
    onFirstReply = [&] { opener->sim.lastLine()->hangUp(); };
    w.OnPollButton();
    const auto boxes = messages.boxes.size();
    const auto sent = Sent().size();
    opener->held.insert(1);  // the device does not open again
    w.OnPollButton();
    ASSERT_EQ(messages.boxes.size(), boxes + 1);
    EXPECT_TRUE(messages.boxes.back().text.startsWith("Error Opening COM1:"));
    EXPECT_EQ(Sent().size(), sent);
    EXPECT_FALSE(w.IsOnline());
}

}  // namespace
