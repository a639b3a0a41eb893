/*
 * Maps the program's button and icon choices onto QMessageBox and the desktop shell, and keeps
 * process-wide pointers that let tests swap in recorders. Messages() and Shell() return the
 * installed service or, when none is set, a function-local static real one made on first use. The
 * recording services store each request and answer from a queue of scripted results. With the
 * queue empty, they give the answer the box's default would give.
 */
#include "ui/Services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "ui/DismissedResult.h"
#ifdef _WIN32
#include "platform/win/WinShellOpen.h"
#endif

namespace {

// The caption of a box opened without one.
const QString kProgramName = QStringLiteral("Vantrel");

// YesNoDefaultNo gets the same buttons as YesNo; its default is set in Show, not here.
QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoDefaultNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

class QtMessageService final : public MessageService {
public:
    int Show(QWidget* parent, const QString& text, const QString& caption, MsgButtons buttons,
             MsgIcon icon) override {
        QMessageBox box(IconOf(icon), caption.isEmpty() ? kProgramName : caption, text,
                        ButtonsOf(buttons), parent);
        // Enter then answers No; for the other button sets QMessageBox chooses the default itself.
        if (buttons == MsgButtons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
        // Any result other than these four, such as a box dismissed without one of its buttons, is
        // turned into an answer by DismissedResult from the button set.
        switch (box.exec()) {
            case QMessageBox::Ok:
                return IDOK;
            case QMessageBox::Yes:
                return IDYES;
            case QMessageBox::No:
                return IDNO;
            case QMessageBox::Cancel:
                return IDCANCEL;
            default:
                return DismissedResult(buttons);
        }
    }
};

class DesktopShellService final : public ShellService {
public:
    bool OpenUrl(const QString& url) override {
        // StrictMode makes a malformed string invalid, so it is refused before any opener sees it.
        const QUrl parsed(url, QUrl::StrictMode);
#ifdef _WIN32
        // The shell's "open" verb, for web and mail links only.
        return parsed.isValid() &&
               vantrel::win::ShellOpenLink(parsed.toString(QUrl::FullyEncoded).toStdString());
#else
        return parsed.isValid() && QDesktopServices::openUrl(parsed);
#endif
    }
    // The desktop opener starts in the background and reports success even
    // for a file that is not there, so a missing file is caught here.
    bool OpenFile(const QString& path) override {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) return false;
#ifdef _WIN32
        return vantrel::win::ShellOpenFile(
            QDir::toNativeSeparators(info.absoluteFilePath()).toStdString());
#else
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
#endif
    }
};

// Made on first call and kept for the process; a non-null g_messages takes precedence over it in
// Messages().
QtMessageService& RealMessages() {
    static QtMessageService service;
    return service;
}

DesktopShellService& RealShell() {
    static DesktopShellService service;
    return service;
}

// Not owned: whoever calls SetMessageService or SetShellService keeps the object alive until it
// sets the pointer back to null.
MessageService* g_messages = nullptr;
ShellService* g_shell = nullptr;

}  // namespace

MessageService& Messages() {
    return g_messages ? *g_messages : RealMessages();
}
ShellService& Shell() {
    return g_shell ? *g_shell : RealShell();
}
void SetMessageService(MessageService* service) {
    g_messages = service;
}
void SetShellService(ShellService* service) {
    g_shell = service;
}

int RecordingMessageService::Show(QWidget*, const QString& text, const QString& caption,
                                  MsgButtons buttons, MsgIcon icon) {
    // Recorded before the callback runs, so onShow already finds this box at the end of `boxes`.
    boxes.push_back({text, caption, buttons, icon});
    // A copy: the callback may show another box, which grows `boxes`.
    const Box shown = boxes.back();
    if (onShow) onShow(shown);
    // A box opened from inside onShow runs first and takes the front answer before this one does.
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no scripted answer: YesNoDefaultNo gives No, Ok and OkCancel give OK, YesNo and
    // YesNoCancel give Yes.
    if (buttons == MsgButtons::YesNoDefaultNo) return IDNO;
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? IDOK : IDYES;
}

bool RecordingShellService::OpenUrl(const QString& url) {
    urls.push_back(url);
    return true;
}

// Records the path without touching the file system; fileResult lets a test make the open fail.
bool RecordingShellService::OpenFile(const QString& path) {
    files.push_back(path);
    return fileResult;
}
