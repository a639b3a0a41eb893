/*
 * Two sunken labels placed by hand rather than by a layout. LayoutPanes gives pane 1
 * SecondPaneWidth at the right and pane 0 the rest, and it runs again on each resize and each
 * change of pane 1's text.
 */
#include "dialogs/CTwoPaneStatusBar.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

CTwoPaneStatusBar::CTwoPaneStatusBar(QWidget* parent) : QWidget(parent) {
    for (QLabel*& pane : panes_) {
        pane = new QLabel(this);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setMargin(2);
    }
    // The texts the panes start with, before the dialog sets its own.
    panes_[0]->setText(QStringLiteral("Idle"));
    panes_[1]->setText(QStringLiteral("Offline"));
}

QLabel* CTwoPaneStatusBar::Pane(int pane) const {
    // Any pane number other than 0 selects pane 1, so no index reaches past the array.
    return panes_[pane == 0 ? 0 : 1];
}

void CTwoPaneStatusBar::SetPaneText(int pane, const QString& text) {
    Pane(pane)->setText(text);
    // Pane 0's text never changes the split, but pane 1's can widen SecondPaneWidth.
    if (pane == 0) return;
    updateGeometry();
    LayoutPanes();
}

QString CTwoPaneStatusBar::PaneText(int pane) const {
    return Pane(pane)->text();
}

int CTwoPaneStatusBar::PaneWidth(int pane) const {
    return Pane(pane)->width();
}

int CTwoPaneStatusBar::SecondPaneWidth() const {
    // 160 pixels, or what the connection text needs in a larger font.
    return std::max(kSecondPaneWidth, panes_[1]->sizeHint().width());
}

QSize CTwoPaneStatusBar::sizeHint() const {
    // Preferred width is pane 1's width plus 320; with the default 160 that gives 480.
    return {SecondPaneWidth() + 2 * kSecondPaneWidth, panes_[0]->sizeHint().height()};
}

QSize CTwoPaneStatusBar::minimumSizeHint() const {
    return {0, panes_[0]->sizeHint().height()};
}

void CTwoPaneStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutPanes();
}

void CTwoPaneStatusBar::LayoutPanes() {
    const int w = width();
    const int h = height();
    // For a bar 500 wide with pane 1 at 160, pane 0 spans 0 to 340 and pane 1 spans 340 to 500.
    // When the bar is narrower than pane 1, pane 0 gets zero width and pane 1 the whole bar.
    const int first = std::max(0, w - SecondPaneWidth());
    panes_[0]->setGeometry(0, 0, first, h);
    panes_[1]->setGeometry(first, 0, w - first, h);
}
