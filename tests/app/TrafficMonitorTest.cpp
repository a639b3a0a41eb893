// View > Traffic Monitor: the poll's bytes grouped under its exchange, in
// their colours and marks; pause, find, copy, save, clear; and nothing
// listening once the pane is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <sstream>

#include "AppTestSupport.h"
#include "app/CTrafficModel.h"
#include "app/CTrafficMonitor.h"
#include "app/CTrafficView.h"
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

// What the view shows in a cell of a heading or a line.
QString Shown(const QModelIndex& index, int role = Qt::DisplayRole) {
    return index.data(role).toString();
}
QColor Colour(const QModelIndex& index) {
    return index.data(Qt::ForegroundRole).value<QColor>();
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
    CTrafficView* view = monitor.View();
    const CTrafficModel& rows = monitor.Rows();
    ASSERT_EQ(rows.ExchangeCount(), 1);
    const QString poll = Shown(rows.HeadingIndex(0));
    EXPECT_TRUE(poll.startsWith("#1 Poll ")) << poll.toStdString();
    EXPECT_TRUE(poll.endsWith("result 0")) << poll.toStdString();
    ASSERT_GE(rows.LineCount(0), 2);
    EXPECT_EQ(rows.rowCount(), 1 + rows.LineCount(0));
    auto command = [&](int column) { return rows.LineIndex(0, 0, column); };
    EXPECT_EQ(Shown(command(CTrafficMonitor::kColumnDirection)), ">>");
    EXPECT_EQ(Shown(command(CTrafficMonitor::kColumnHex)), "76 0D");
    EXPECT_EQ(Shown(command(CTrafficMonitor::kColumnText)), "v<CR>");
    EXPECT_EQ(Shown(command(CTrafficMonitor::kColumnAfter)).left(1), "+");
    // Every received line, in order, is the reply the port delivered.
    QString hex;
    for (int i = 1; i < rows.LineCount(0); ++i) {
        EXPECT_EQ(Shown(rows.LineIndex(0, i, CTrafficMonitor::kColumnDirection)), "<<");
        EXPECT_NE(Colour(rows.LineIndex(0, i, CTrafficMonitor::kColumnHex)),
                  Colour(command(CTrafficMonitor::kColumnHex)));
        hex +=
            (hex.isEmpty() ? "" : " ") + Shown(rows.LineIndex(0, i, CTrafficMonitor::kColumnHex));
    }
    EXPECT_EQ(hex.toStdString(), HexOf(Received()));
    // The test's own tap still saw everything: the monitor chains to it.
    EXPECT_EQ(Sent(), "v\r");

    // Paused, the view stands still while the traffic is kept.
    monitor.SetPaused(true);
    w.OnPollButton();
    monitor.Refresh();
    EXPECT_EQ(rows.ExchangeCount(), 1);
    EXPECT_EQ(monitor.Log().Exchanges().size(), 2u);
    monitor.SetPaused(false);
    EXPECT_EQ(rows.ExchangeCount(), 2);

    // Find goes from line to line and wraps round.
    EXPECT_TRUE(monitor.FindNext("v<cr>"));
    EXPECT_EQ(view->currentIndex().row(), command(0).row());
    EXPECT_TRUE(monitor.FindNext("v<CR>"));
    EXPECT_EQ(view->currentIndex().row(), rows.LineIndex(1, 0).row());
    EXPECT_TRUE(monitor.FindNext("v<CR>"));
    EXPECT_EQ(view->currentIndex().row(), command(0).row());
    EXPECT_FALSE(monitor.FindNext("no such bytes"));

    // Copy takes the selected line, or everything when none is.
    view->clearSelection();
    view->selectionModel()->select(command(0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
    EXPECT_EQ(rows.ExchangeCount(), 0);
    EXPECT_EQ(rows.rowCount(), 0);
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
    ASSERT_EQ(monitor.Rows().ExchangeCount(), 2);
    EXPECT_TRUE(Shown(monitor.Rows().HeadingIndex(0)).startsWith("#2 Poll"));
    EXPECT_TRUE(Shown(monitor.Rows().HeadingIndex(1)).startsWith("#3 Poll"));
    EXPECT_EQ(monitor.Rows().HeadingRow(0), 0);
}

}  // namespace
