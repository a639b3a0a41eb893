// The window fits the page it shows: after every model change (in either
// direction) and after a variant list shows or hides blocks of its page.
#include "AppTestSupport.h"

using namespace apptest;

namespace {

// Every element the page shows lies inside the page and is at least as tall
// as its contents need; a squeezed or cut-off row fails one of the two.
void ExpectNothingClipped(CVantrelDlg& w, const QString& where) {
    // Let the posted layout requests run, as the event loop would.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QWidget& page = w.Page();
    const QRect area = page.rect();
    int checked = 0;
    for (QWidget* element : page.findChildren<QWidget*>()) {
        if (element->objectName().isEmpty() || element->objectName() == "PageBody") continue;
        if (!element->isVisibleTo(&page)) continue;
        const QRect box(element->mapTo(&page, QPoint(0, 0)), element->size());
        EXPECT_TRUE(area.contains(box))
            << where.toStdString() << ": " << element->objectName().toStdString() << " at "
            << box.y() << "+" << box.height() << " outside a page of height " << area.height();
        EXPECT_GE(element->height(), element->minimumSizeHint().height())
            << where.toStdString() << ": " << element->objectName().toStdString() << " squeezed";
        ++checked;
    }
    EXPECT_GT(checked, 0) << where.toStdString();
    EXPECT_GE(w.height(), w.minimumSizeHint().height()) << where.toStdString();
}

TEST_F(MainWindowTest, WindowFitsEveryPageInBothDirections) {
    CVantrelDlg& w = Start();
    w.show();
    std::vector<Model> order;
    for (const auto& info : kModels) order.push_back(info.model);
    std::vector<Model> back(order.rbegin(), order.rend());
    for (const auto& sequence : {order, back}) {
        for (Model model : sequence) {
            Select(model);
            ExpectNothingClipped(w, QString::fromUtf8(InfoOf(model).name));
        }
    }
}

TEST_F(MainWindowTest, WindowFollowsTheBlocksAVariantShows) {
    CVantrelDlg& w = Start();
    w.show();
    // The largest page first, so that a window that only grows would pass.
    const struct {
        Model model;
        int options;
    } pages[] = {{Model::Dune, 6}, {Model::Eskar, 3}};
    for (const auto& p : pages) {
        Select(p.model);
        for (int option = p.options - 1; option >= 0; --option) {
            w.Page().SelectOption("ProtocolSelect", option);
            ExpectNothingClipped(
                w,
                QString("%1 option %2").arg(QString::fromUtf8(InfoOf(p.model).name)).arg(option));
        }
    }
}

}  // namespace
