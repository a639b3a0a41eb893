// View > Traffic Monitor and View > Trend open as windows of their own, so
// the fixed-size page is never squeezed and each pane can be read at its
// default size: nothing in it is cut off, every tool is there, a whole
// traffic line shows without scrolling. Their place, size and open state
// come back at the next start.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include "AppTestSupport.h"
#include "app/CTrafficModel.h"
#include "app/CTrafficMonitor.h"
#include "app/CTrafficView.h"
#include "app/CTrendChart.h"
#include "app/CTrendPane.h"
#include "app/MenuCommands.h"
#include "serial/TrafficExport.h"

using namespace apptest;

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Every widget the pane shows lies inside the widget that holds it and is
// not narrower or lower than it needs to be.
void ExpectNothingClipped(QWidget& pane) {
    int checked = 0;
    for (QWidget* child : pane.findChildren<QWidget*>()) {
        if (child->isWindow() || !child->isVisibleTo(&pane)) continue;
        QWidget* parent = child->parentWidget();
        EXPECT_TRUE(parent->rect().contains(child->geometry()))
            << pane.objectName().toStdString() << ": " << child->metaObject()->className() << " "
            << child->objectName().toStdString() << " at " << child->geometry().x() << ","
            << child->geometry().y() << " " << child->width() << "x" << child->height()
            << " outside its parent's " << parent->width() << "x" << parent->height();
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GE(pane.width(), pane.minimumSizeHint().width());
    EXPECT_GE(pane.height(), pane.minimumSizeHint().height());
}

// One received line whose text column is 30 characters: ten digits and
// five control characters, each written as its name.
constexpr std::string_view kThirtyCharacterLine = "0123456789\r\n\r\n\r";

TEST_F(MainWindowTest, BothPanesOpenAsWindowsOfTheirOwnAndCanBeReadAtTheirDefaultSize) {
    CVantrelDlg& w = Start();
    Select(Model::Dune);
    w.show();
    Settle();
    const QSize fixed = w.size();
    const QSize page = w.Page().size();

    // As the user opens them: from the View menu.
    w.CommandAction(kCmdTrafficMonitor)->trigger();
    w.CommandAction(kCmdTrend)->trigger();
    Settle();
    CTrafficMonitor* monitor = w.TrafficMonitor();
    CTrendPane* trend = w.TrendPane();
    ASSERT_TRUE(monitor && trend);
    EXPECT_TRUE(w.CommandAction(kCmdTrafficMonitor)->isChecked());
    EXPECT_TRUE(w.CommandAction(kCmdTrend)->isChecked());

    // The page keeps its fixed, designed size; the panes stand beside it.
    EXPECT_EQ(w.size(), fixed);
    EXPECT_EQ(w.Page().size(), page);
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the main window stays fixed";
    for (QWidget* pane : {static_cast<QWidget*>(monitor), static_cast<QWidget*>(trend)}) {
        EXPECT_TRUE(pane->isWindow());
        EXPECT_TRUE(pane->isVisible());
        EXPECT_LT(pane->minimumWidth(), pane->maximumWidth()) << "a pane can be enlarged";
        ExpectNothingClipped(*pane);
    }

    // Every tool of the Traffic Monitor is on its tool bar, none in an
    // overflow menu.
    for (QToolBar* tools : monitor->findChildren<QToolBar*>())
        for (QAction* action : tools->actions()) {
            if (action->isSeparator()) continue;
            QWidget* button = tools->widgetForAction(action);
            ASSERT_NE(button, nullptr) << action->text().toStdString();
            EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
        }
    // Every Trend button shows its whole caption.
    QStringList captions;
    for (QPushButton* button : trend->findChildren<QPushButton*>()) {
        captions << button->text();
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    EXPECT_TRUE(captions.contains("Export PNG...")) << captions.join(", ").toStdString();
    EXPECT_TRUE(captions.contains("Clear")) << captions.join(", ").toStdString();

    // A line of traffic shows whole: time, seconds, direction, hex and text.
    ASSERT_EQ(vantrel::VisibleText(kThirtyCharacterLine).size(), 30u);
    monitor->Log().Begin("Poll", clock.now());
    monitor->Log().Record(TapDirection::Received, kThirtyCharacterLine, clock.now());
    monitor->Log().End(0, clock.now());
    monitor->Refresh();
    Settle();
    CTrafficView* view = monitor->View();
    ASSERT_EQ(monitor->Rows().ExchangeCount(), 1);
    ASSERT_EQ(monitor->Rows().LineCount(0), 1);
    const auto text = [&](int column) {
        return monitor->Rows().LineIndex(0, 0, column).data().toString();
    };
    EXPECT_EQ(text(CTrafficMonitor::kColumnText).size(), 30);
    const int room = view->viewport()->width();
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        QHeaderView* header = view->horizontalHeader();
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), room)
            << "column " << column << " (" << text(column).toStdString() << ")";
        const int indent = column == 0 ? view->indentation() : 0;
        EXPECT_GE(header->sectionSize(column),
                  indent + view->fontMetrics().horizontalAdvance(text(column)))
            << "column " << column << " cut";
    }
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "no scrolling to read a line";

    // The pane's close box closes it and unchecks its menu entry.
    trend->close();
    EXPECT_FALSE(w.CommandAction(kCmdTrend)->isChecked());
    EXPECT_FALSE(trend->isVisible());
}

TEST_F(MainWindowTest, PanesComeBackWhereTheyWereAtTheNextStart) {
    {
        CVantrelDlg& w = Start();
        w.show();
        w.ShowTrafficMonitor(true);
        w.ShowTrend(true);
        Settle();
        w.TrafficMonitor()->setGeometry(40, 60, 700, 300);
        w.TrendPane()->setGeometry(20, 70, 760, 280);
        // The trend is closed by its close box; the monitor stays open to
        // the end.
        w.TrendPane()->close();
        w.close();
        window.reset();
    }
    CVantrelDlg& w = Start();
    w.show();
    Settle();
    ASSERT_NE(w.TrafficMonitor(), nullptr) << "open at the end: open again";
    EXPECT_TRUE(w.TrafficMonitor()->isVisible());
    EXPECT_TRUE(w.CommandAction(kCmdTrafficMonitor)->isChecked());
    EXPECT_EQ(w.TrafficMonitor()->geometry(), QRect(40, 60, 700, 300));
    EXPECT_EQ(w.TrendPane(), nullptr) << "closed at the end: not opened";
    EXPECT_FALSE(w.CommandAction(kCmdTrend)->isChecked());
    // Opened again by the menu, it comes back where it was closed.
    w.CommandAction(kCmdTrend)->trigger();
    Settle();
    ASSERT_NE(w.TrendPane(), nullptr);
    EXPECT_EQ(w.TrendPane()->geometry(), QRect(20, 70, 760, 280));
    // Closed from the menu: not opened at the next start.
    w.CommandAction(kCmdTrafficMonitor)->trigger();
    EXPECT_FALSE(w.TrafficMonitor()->isVisible());
    w.close();
    window.reset();
    CVantrelDlg& again = Start();
    EXPECT_EQ(again.TrafficMonitor(), nullptr);
    ASSERT_NE(again.TrendPane(), nullptr);
}

// The trend of one poll is one point: it shows as a marker, not as nothing.
TEST_F(MainWindowTest, ATrendOfOnePointShowsIt) {
    UseInstrument("birch");
    CVantrelDlg& w = Start();
    Select(Model::Birch);
    w.show();
    w.ShowTrend(true);
    w.OnPollButton();
    Settle();
    CTrendPane& trend = *w.TrendPane();
    ASSERT_EQ(trend.Data().Size(), 1u);
    const QImage picture = trend.Chart().grab().toImage();
    const QColor line(0x00, 0x33, 0x99);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == line) ++inked;
    EXPECT_GE(inked, 9) << "the lone point is drawn";

    // The series' name shows whole, however long.
    auto* series = trend.findChild<QComboBox*>();
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->currentText(), "FlowRate (gpm)");
    EXPECT_GE(series->width(), series->sizeHint().width());
}

}  // namespace
