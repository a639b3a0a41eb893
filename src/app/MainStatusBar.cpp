// The two-pane status bar: pane 0 activity and errors, pane 1 the connection.
#include <QLabel>
#include <QStatusBar>

#include "app/AppTexts.h"
#include "app/CVantrelDlg.h"

namespace {
constexpr int kBusyNoteMs = 2000;
}

void CVantrelDlg::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    for (int pane = 0; pane < 2; ++pane) {
        statusPane_[pane] = new QLabel(bar);
        statusPane_[pane]->setObjectName(QStringLiteral("pane%1").arg(33000 + pane));
        statusPane_[pane]->setFrameShape(QFrame::Panel);
        statusPane_[pane]->setFrameShadow(QFrame::Sunken);
    }
    bar->addWidget(statusPane_[0]);
    bar->addWidget(statusPane_[1], 1);
    SetStatusText(0, AppText::kIdle);
    SetStatusText(1, AppText::kOffline);
    busyNoteReplaced_ = AppText::kIdle;
    connect(&busyNoteTimer_, &QTimer::timeout, this, [this] {
        if (StatusText(0) == AppText::kBusy) SetStatusText(0, busyNoteReplaced_);
    });
    bar->show();
    LayoutStatusPanes();
}

// Pane 1 is 160 pixels wide unless its text needs more (fonts larger than
// the ones it was measured for); pane 0 takes the rest.
void CVantrelDlg::LayoutStatusPanes() {
    if (!statusPane_[0] || !statusPane_[1]) return;
    const int rest = qMax(kStatusPaneRest, statusPane_[1]->sizeHint().width());
    statusPane_[0]->setFixedWidth(qMax(0, width() - rest));
}

void CVantrelDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutStatusPanes();
}

QString CVantrelDlg::StatusText(int pane) const {
    return (pane == 0 || pane == 1) && statusPane_[pane] ? statusPane_[pane]->text() : QString();
}

void CVantrelDlg::SetStatusText(int pane, const QString& text) {
    if ((pane == 0 || pane == 1) && statusPane_[pane]) statusPane_[pane]->setText(text);
    if (pane == 1) LayoutStatusPanes();
}

int CVantrelDlg::StatusPaneWidth(int pane) const {
    return (pane == 0 || pane == 1) && statusPane_[pane] ? statusPane_[pane]->width() : 0;
}

// A request refused because the line is in use: said briefly in pane 0.
void CVantrelDlg::NoteBusy() {
    // The note that the window closes matters more than a refusal.
    if (deferred_.close) return;
    if (StatusText(0) != AppText::kBusy) busyNoteReplaced_ = StatusText(0);
    SetStatusText(0, AppText::kBusy);
    busyNoteTimer_.start(kBusyNoteMs);
}

QString CVantrelDlg::BeginActivity(const QString& activity) {
    const QString before = StatusText(0) == AppText::kBusy ? busyNoteReplaced_ : StatusText(0);
    if (!deferred_.close) SetStatusText(0, activity);
    return before;
}

void CVantrelDlg::EndActivity(const QString& activity, const QString& before) {
    if (deferred_.close) return;  // says so until the window goes
    const QString shown = StatusText(0);
    if (shown != activity && shown != AppText::kBusy) return;
    busyNoteTimer_.stop();
    SetStatusText(0, before);
}
