// View > Traffic Monitor: the poll's bytes grouped under its exchange, in
// their colours and marks; pause, find, copy, save, clear; and nothing
// listening once the pane is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <sstream>

#include "AppTestSupport.h"
#include "app/CTrafficMonitor.h"
#include "app/MenuCommands.h"
#include "serial/TrafficExport.h"

using namespace apptest;

namespace {

class TrafficMonitorTest : public MainWindowTest {
protected:
    CTrafficMonitor& Open() {
        window->OnCommand(kCmdTrafficMonitor);
        CTrafficMonitor* monitor = window->TrafficMonitor();
        EXPECT_NE(monitor, nullptr);
        return *monitor;
    }
    std::string Received() const {
        std::string all;
        for (const auto& t : traffic)
            if (t.direction == TapDirection::Received) all += t.bytes;
        return all;
    }
};

std::string HexOf(const std::string& bytes) {
    return vantrel::HexText(bytes);
}

TEST_F(TrafficMonitorTest, ShowsEachExchangeWithItsLinesPausesFindsCopiesAndSaves) {
    CVantrelDlg& w = Start();
    QAction* item = w.CommandAction(kCmdTrafficMonitor);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Traffic Monitor");
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(w.TrafficMonitor(), nullptr);
    // Closed, nothing watches the exchanges.
    EXPECT_FALSE(w.Port().CurrentExchangeWatch());

    CTrafficMonitor& monitor = Open();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(monitor.IsListening());
    w.OnPollButton();
    monitor.Refresh();
    QTreeWidget* view = monitor.View();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem* poll = view->topLevelItem(0);
    EXPECT_TRUE(poll->text(0).startsWith("#1 Poll ")) << poll->text(0).toStdString();
    EXPECT_TRUE(poll->text(0).endsWith("result 0")) << poll->text(0).toStdString();
    ASSERT_GE(poll->childCount(), 2);
    QTreeWidgetItem* command = poll->child(0);
    EXPECT_EQ(command->text(CTrafficMonitor::kColumnDirection), ">>");
    EXPECT_EQ(command->text(CTrafficMonitor::kColumnHex), "76 0D");
    EXPECT_EQ(command->text(CTrafficMonitor::kColumnText), "v<CR>");
    EXPECT_EQ(command->text(CTrafficMonitor::kColumnAfter).left(1), "+");
    // Every received line, in order, is the reply the port delivered.
    QString hex;
    for (int i = 1; i < poll->childCount(); ++i) {
        QTreeWidgetItem* line = poll->child(i);
        EXPECT_EQ(line->text(CTrafficMonitor::kColumnDirection), "<<");
        EXPECT_NE(line->foreground(CTrafficMonitor::kColumnHex).color(),
                  command->foreground(CTrafficMonitor::kColumnHex).color());
        hex += (hex.isEmpty() ? "" : " ") + line->text(CTrafficMonitor::kColumnHex);
    }
    EXPECT_EQ(hex.toStdString(), HexOf(Received()));
    // The test's own tap still saw everything: the monitor chains to it.
    EXPECT_EQ(Sent(), "v\r");

    // Paused, the view stands still while the traffic is kept.
    monitor.SetPaused(true);
    w.OnPollButton();
    monitor.Refresh();
    EXPECT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(monitor.Log().Exchanges().size(), 2u);
    monitor.SetPaused(false);
    EXPECT_EQ(view->topLevelItemCount(), 2);

    // Find goes from line to line and wraps round.
    EXPECT_TRUE(monitor.FindNext("v<cr>"));
    EXPECT_EQ(view->currentItem(), command);
    EXPECT_TRUE(monitor.FindNext("v<CR>"));
    EXPECT_EQ(view->currentItem(), view->topLevelItem(1)->child(0));
    EXPECT_TRUE(monitor.FindNext("v<CR>"));
    EXPECT_EQ(view->currentItem(), command);
    EXPECT_FALSE(monitor.FindNext("no such bytes"));

    // Copy takes the selected line, or everything when none is.
    view->clearSelection();
    command->setSelected(true);
    EXPECT_EQ(monitor.CopyText().trimmed().split(' ', Qt::SkipEmptyParts).mid(2),
              QStringList({">>", "76", "0D", "v<CR>"}));
    view->clearSelection();
    std::ostringstream whole;
    vantrel::WriteTrafficText(monitor.Log(), whole);
    EXPECT_EQ(monitor.CopyText().toStdString(), whole.str());

    // Save As writes the same listing, or a capture by its filter.
    QTemporaryDir dir;
    const QString textPath = dir.filePath("traffic.txt");
    monitor.askSaveFileName = [&](QString* filter) {
        *filter = "Text (*.txt)";
        return textPath;
    };
    monitor.SaveAs();
    QFile saved(textPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), whole.str());
    monitor.askSaveFileName = [&](QString* filter) {
        *filter = "BACnet MS/TP capture (*.pcap)";
        return dir.filePath("traffic");
    };
    monitor.SaveAs();
    EXPECT_EQ(monitor.StatusText(), "Saved 0 MS/TP frames to " + dir.filePath("traffic"));
    EXPECT_FALSE(monitor.SaveTo(dir.filePath("none/x.txt"), CTrafficMonitor::SaveFormat::Text));
    // Only a regular file is written: a pipe (even one that something
    // reads) is refused, in either format, and stays a pipe.
    const std::string pipe = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (auto format :
         {CTrafficMonitor::SaveFormat::Text, CTrafficMonitor::SaveFormat::MsTpCapture}) {
        EXPECT_FALSE(monitor.SaveTo(dir.filePath("pipe"), format));
        EXPECT_EQ(monitor.StatusText(),
                  "Cannot write " + dir.filePath("pipe") +
                      ": it is a pipe, not a regular file; nothing was written to it");
    }
    ::close(reader);
    struct stat st {};
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    monitor.Clear();
    EXPECT_EQ(view->topLevelItemCount(), 0);
    EXPECT_TRUE(monitor.Log().Exchanges().empty());

    // Closed again: the port is back to the tap it had, and nothing is kept.
    w.OnCommand(kCmdTrafficMonitor);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(monitor.IsListening());
    EXPECT_FALSE(w.Port().CurrentExchangeWatch());
    traffic.clear();
    w.OnPollButton();
    EXPECT_EQ(Sent(), "v\r");
    EXPECT_TRUE(monitor.Log().Exchanges().empty());
}

TEST_F(TrafficMonitorTest, KeepsTheNumberOfExchangesTheSettingSays) {
    ScratchSettings::Key().WriteInt("TrafficExchanges", 2);
    CVantrelDlg& w = Start();
    CTrafficMonitor& monitor = Open();
    for (int i = 0; i < 3; ++i) w.OnPollButton();
    monitor.Refresh();
    ASSERT_EQ(monitor.View()->topLevelItemCount(), 2);
    EXPECT_TRUE(monitor.View()->topLevelItem(0)->text(0).startsWith("#2 Poll"));
    EXPECT_TRUE(monitor.View()->topLevelItem(1)->text(0).startsWith("#3 Poll"));
}

}  // namespace
