// The Traffic Monitor left open for hours: a refresh costs the same whether
// the pane holds a few exchanges or as many as it keeps. Its columns are
// sized from the lines in view, not from every line recorded, and new lines
// join the tree filled and together, since the view looks up every line
// that changes among all it shows.
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "AppTestSupport.h"
#include "app/CTrafficMonitor.h"
#include "app/MenuCommands.h"

using namespace apptest;

namespace {

// Counts the lines the view measures.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable long measured = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

class TrafficMonitorHistoryTest : public MainWindowTest {
protected:
    // `count` exchanges of a command and a reply of several lines each.
    void Record(CTrafficMonitor& monitor, int count) {
        vantrel::TrafficLog& log = monitor.Log();
        for (int i = 0; i < count; ++i) {
            const vantrel::Duration at = clock.now();
            log.Begin("Poll", at);
            log.Record(TapDirection::Sent, "v\r", at);
            log.Record(TapDirection::Received, std::string(96, 'k'), at);
            log.End(0, at);
        }
    }
    // Lines measured by one refresh that adds one exchange.
    long MeasuredByOneMore(CTrafficMonitor& monitor, CountingDelegate& delegate) {
        QTreeWidget* view = monitor.View();
        Record(monitor, 1);
        delegate.measured = 0;
        monitor.Refresh();
        view->doItemsLayout();
        QCoreApplication::processEvents();
        return delegate.measured;
    }
};

TEST_F(TrafficMonitorHistoryTest, ARefreshMeasuresTheLinesInViewNotEveryLineKept) {
    CVantrelDlg& w = Start();
    w.show();
    w.OnCommand(kCmdTrafficMonitor);
    CTrafficMonitor* monitor = w.TrafficMonitor();
    ASSERT_NE(monitor, nullptr);
    auto* delegate = new CountingDelegate(monitor->View());
    monitor->View()->setItemDelegate(delegate);

    Record(*monitor, 5);
    monitor->Refresh();
    QCoreApplication::processEvents();
    const long few = MeasuredByOneMore(*monitor, *delegate);

    // As many as the pane keeps by default: hundreds of times the lines.
    Record(*monitor, static_cast<int>(vantrel::TrafficLog::kDefaultCapacity));
    monitor->Refresh();
    QCoreApplication::processEvents();
    ASSERT_EQ(monitor->View()->topLevelItemCount(),
              static_cast<int>(vantrel::TrafficLog::kDefaultCapacity));
    const long many = MeasuredByOneMore(*monitor, *delegate);

    EXPECT_GT(few, 0);
    // What is in view decides, give or take the lines a pane's height holds.
    EXPECT_LT(many, few + 400) << "few: " << few << ", many: " << many;
}

TEST_F(TrafficMonitorHistoryTest, NewLinesJoinTheTreeFilledAndTogether) {
    CVantrelDlg& w = Start();
    w.show();
    w.OnCommand(kCmdTrafficMonitor);
    CTrafficMonitor* monitor = w.TrafficMonitor();
    ASSERT_NE(monitor, nullptr);
    Record(*monitor, 20);
    monitor->Refresh();
    QCoreApplication::processEvents();

    // A reply read in many small pieces, as a line at 9600 bit/s gives it.
    vantrel::TrafficLog& log = monitor->Log();
    log.Begin("Poll", clock.now());
    log.Record(TapDirection::Sent, "v\r", clock.now());
    for (int piece = 0; piece < 200; ++piece)
        log.Record(TapDirection::Received, "k=7", clock.now());
    QAbstractItemModel* model = monitor->View()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    monitor->Refresh();

    QTreeWidgetItem* poll = monitor->View()->topLevelItem(20);
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->childCount(), 201);
    EXPECT_EQ(poll->child(200)->text(4), "k=7");
    // The exchange's heading row and one insertion of its lines; nothing
    // for each line and column.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_LE(changed.count(), 2);
}

}  // namespace
