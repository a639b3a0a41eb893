/*
 * Keeps a pane window's geometry and open flag under the current user's settings key, named by the
 * pane's setting name plus "Place" or "Open". RestorePlace does its work only once per window, and
 * SavePlace writes only after that. A window that was never placed therefore never replaces the
 * stored geometry with a default one. closeEvent saves the place before the base class handles the
 * close, and emits Closed only when the close was accepted.
 */
#include "app/CPaneWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "platform/CSettingsKey.h"

namespace {

// Each call builds a new key object on the current user's root, so callers hold no settings state
// between calls.
CSettingsKey PaneSettings() {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    key.SetKey("Software\\Vantrel\\", true);
    return key;
}

// The pane's own name plus a suffix, so "Traffic" and "Place" give "TrafficPlace"; each pane's
// values stay apart in one key.
std::string Name(const char* settingName, const char* what) {
    return std::string(settingName) + what;
}

}  // namespace

CPaneWindow::CPaneWindow(const QString& title, const char* settingName, QWidget* parent)
    : QWidget(parent, Qt::Window), settingName_(settingName) {
    setWindowTitle(title);
}

void CPaneWindow::RestorePlace() {
    // Later shows keep wherever the user has since moved the window.
    if (placed_) return;
    placed_ = true;
    const std::string stored = PaneSettings().ReadString(Name(settingName_, "Place"), "");
    // The geometry is stored as base64 text; an empty value or one restoreGeometry rejects falls
    // through to the default placement.
    if (!stored.empty() &&
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(stored))))
        return;
    resize(sizeHint().expandedTo(minimumSizeHint()));
    // First time: beside the main window where the screen has room, else
    // below it.
    if (QWidget* main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        QPoint at(frame.right() + 8, frame.top());
        if (const QScreen* screen = main->screen()) {
            const QRect room = screen->availableGeometry();
            // With the main frame's right edge at 1000, a 600-wide pane and the screen's right
            // edge at 1599, 1008 + 600 passes 1599, so the pane goes below the main window
            // instead; both coordinates are then clamped into the available area.
            if (at.x() + width() > room.right()) at = QPoint(frame.left(), frame.bottom() + 8);
            at.setX(std::max(room.left(), std::min(at.x(), room.right() - width())));
            at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - height())));
        }
        move(at);
    }
}

void CPaneWindow::SavePlace() const {
    // Nothing is written before RestorePlace has run.
    if (!placed_) return;
    PaneSettings().WriteString(Name(settingName_, "Place"),
                               saveGeometry().toBase64().toStdString());
}

bool CPaneWindow::WasOpen(const char* settingName) {
    return PaneSettings().ReadInt(Name(settingName, "Open"), 0) != 0;
}

void CPaneWindow::SaveOpen(const char* settingName, bool open) {
    PaneSettings().WriteInt(Name(settingName, "Open"), open ? 1 : 0);
}

void CPaneWindow::closeEvent(QCloseEvent* event) {
    SavePlace();
    QWidget::closeEvent(event);
    // A close the base class refused emits nothing.
    if (event->isAccepted()) emit Closed();
}
