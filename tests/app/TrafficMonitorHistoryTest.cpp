// The Traffic Monitor left open for hours: a refresh costs the same whether
// the pane holds a few exchanges or as many as it keeps. Only the lines in
// view are drawn or measured, new lines come in together at the end, and
// the pane keeps nothing per line beyond the log's own record.
#include <malloc.h>

#include <QIdentityProxyModel>
#include <QSignalSpy>
#include <QStyledItemDelegate>

#include "AppTestSupport.h"
#include "app/CTrafficModel.h"
#include "app/CTrafficMonitor.h"
#include "app/CTrafficView.h"
#include "app/MenuCommands.h"

using namespace apptest;

namespace {

// Counts the cells the view measures or draws.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable long measured = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        ++measured;
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Counts what the view asks of the rows: every index it makes and every
// cell it reads.
class CountingRows : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    mutable long asked = 0;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        ++asked;
        return QIdentityProxyModel::index(row, column, parent);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        ++asked;
        return QIdentityProxyModel::data(index, role);
    }
};

#if !defined(__SANITIZE_ADDRESS__)
// The heap in use, in bytes: the arena's and the blocks mapped on their own.
std::size_t HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
#endif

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
    // `count` polls of the energy meter as a line at 9600 bit/s gives them:
    // the command, then the reply in `reads` reads of a byte or two.
    void RecordPolls(CTrafficMonitor& monitor, int count, int reads) {
        vantrel::TrafficLog& log = monitor.Log();
        for (int i = 0; i < count; ++i) {
            log.Begin("Poll", clock.now());
            log.Record(TapDirection::Sent, "v\r", clock.now());
            for (int read = 0; read < reads; ++read)
                log.Record(TapDirection::Received, read % 2 ? "7" : "k=", clock.now());
            log.End(0, clock.now());
        }
    }
    CTrafficMonitor& OpenShown() {
        CVantrelDlg& w = Start();
        w.show();
        w.OnCommand(kCmdTrafficMonitor);
        CTrafficMonitor* monitor = w.TrafficMonitor();
        EXPECT_NE(monitor, nullptr);
        return *monitor;
    }
    // Cells measured or drawn by one refresh that adds one exchange.
    long MeasuredByOneMore(CTrafficMonitor& monitor, CountingDelegate& delegate) {
        CTrafficView* view = monitor.View();
        Record(monitor, 1);
        delegate.measured = 0;
        monitor.Refresh();
        view->doItemsLayout();
        QCoreApplication::processEvents();
        view->viewport()->repaint();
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
    ASSERT_EQ(monitor->Rows().ExchangeCount(),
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
    const int before = model->rowCount();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    monitor->Refresh();

    const CTrafficModel& rows = monitor->Rows();
    ASSERT_EQ(rows.ExchangeCount(), 21);
    EXPECT_EQ(rows.LineCount(20), 201);
    EXPECT_EQ(rows.LineIndex(20, 200, 4).data().toString(), "k=7");
    // The exchange's heading row and its lines in one insertion at the end;
    // nothing for each line and column.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), before);
    EXPECT_EQ(inserted[0][2].toInt(), before + 201);
    EXPECT_LE(changed.count(), 2);
}

// A pane left open with as much as it keeps: one more exchange, and the one
// the ring lets go of, come and go at the ends. No row already shown is
// touched, and the view asks for as many cells as it shows, not for every
// line kept (a tree view would lay every line out again).
TEST_F(TrafficMonitorHistoryTest, AnAppendTouchesNoRowAlreadyShown) {
    ScratchSettings::Key().WriteInt("TrafficExchanges", 200);
    CTrafficMonitor& monitor = OpenShown();
    RecordPolls(monitor, 200, 300);
    monitor.Refresh();
    QCoreApplication::processEvents();
    CTrafficModel& rows = monitor.Rows();
    ASSERT_EQ(rows.rowCount(), 200 * (1 + 301));

    auto* counting = new CountingRows(monitor.View());
    counting->setSourceModel(&rows);
    monitor.View()->setModel(counting);
    QCoreApplication::processEvents();
    monitor.View()->viewport()->repaint();

    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy laidOut(&rows, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    RecordPolls(monitor, 1, 300);
    counting->asked = 0;
    monitor.Refresh();
    monitor.View()->doItemsLayout();
    QCoreApplication::processEvents();
    monitor.View()->viewport()->repaint();

    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 301);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 199 * 302);
    EXPECT_EQ(inserted[0][2].toInt(), 200 * 302 - 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(laidOut.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(rows.HeadingText(0).startsWith("#2 Poll"));
    EXPECT_TRUE(rows.HeadingText(199).startsWith("#201 Poll"));
    // What a pane's height shows, a few times over; the history holds
    // 60 000 lines.
    EXPECT_GT(counting->asked, 0);
    EXPECT_LT(counting->asked, 20000) << counting->asked;
}

// The pane holds a few bytes per line beyond the log's record (the row's
// place in the view), not a copy of the texts: thousands of polls of the
// energy meter cost what the log holds.
TEST_F(TrafficMonitorHistoryTest, KeepsNothingPerLineBeyondTheLog) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator is not the one measured";
#else
    ScratchSettings::Key().WriteInt("TrafficExchanges", 3000);
    CTrafficMonitor& monitor = OpenShown();
    monitor.Refresh();
    QCoreApplication::processEvents();
    RecordPolls(monitor, 3000, 100);
    malloc_trim(0);
    const std::size_t logged = HeapInUse();
    monitor.Refresh();
    QCoreApplication::processEvents();
    monitor.View()->viewport()->repaint();
    malloc_trim(0);
    const std::size_t shown = HeapInUse();
    const long lines = 3000L * 101;
    ASSERT_EQ(monitor.Rows().rowCount(), 3000 + lines);
    const double perLine =
        (static_cast<double>(shown) - static_cast<double>(logged)) / static_cast<double>(lines);
    EXPECT_LT(perLine, 40.0) << "bytes per line shown";
#endif
}

// An exchange's lines hide under its heading and come back; hidden, they
// are still found and copied.
TEST_F(TrafficMonitorHistoryTest, AnExchangesLinesCollapseAndExpand) {
    CTrafficMonitor& monitor = OpenShown();
    RecordPolls(monitor, 3, 4);
    monitor.Refresh();
    CTrafficModel& rows = monitor.Rows();
    ASSERT_EQ(rows.rowCount(), 3 * 6);
    const QString third = rows.HeadingText(2);

    rows.SetExpanded(1, false);
    EXPECT_EQ(rows.rowCount(), 3 * 6 - 5);
    EXPECT_EQ(rows.HeadingRow(2), 7);
    EXPECT_EQ(rows.HeadingIndex(2).data().toString(), third);
    EXPECT_FALSE(rows.LineIndex(1, 0).isValid());
    // New traffic comes in below, whatever is collapsed above.
    RecordPolls(monitor, 1, 4);
    monitor.Refresh();
    EXPECT_EQ(rows.HeadingRow(3), 13);
    EXPECT_EQ(rows.LineIndex(3, 3, CTrafficModel::kColumnText).data().toString(), "k=");

    // Find looks in a collapsed exchange too, and opens it.
    monitor.View()->setCurrentIndex(rows.HeadingIndex(1));
    ASSERT_TRUE(monitor.FindNext("v<CR>"));
    EXPECT_TRUE(rows.IsExpanded(1));
    EXPECT_EQ(monitor.View()->currentIndex().row(), rows.LineIndex(1, 0).row());

    // A heading and a line copied together, in display order.
    rows.SetExpanded(0, false);
    monitor.View()->clearSelection();
    auto* selection = monitor.View()->selectionModel();
    selection->select(rows.LineIndex(1, 1),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(rows.HeadingIndex(0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList copied = monitor.CopyText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_TRUE(copied[0].startsWith("#1 Poll"));
    EXPECT_TRUE(copied[1].endsWith("<< 6B 3D k=")) << copied[1].toStdString();

    // The ring lets go of a collapsed exchange: the rows left behind stay right.
    monitor.Log().SetCapacity(3);
    monitor.Refresh();
    EXPECT_EQ(rows.ExchangeCount(), 3);
    EXPECT_EQ(rows.HeadingRow(0), 0);
    EXPECT_TRUE(rows.HeadingText(0).startsWith("#2 Poll"));
    EXPECT_EQ(rows.rowCount(), 3 * 6);
}

}  // namespace
