#pragma once
// Message boxes and the desktop shell go through one service each: real
// dialogs in the program, recorders with scripted answers in tests, so that
// every text and caption can be asserted.
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

// YesNoDefaultNo: Yes and No with No the default (Enter answers No), for a
// question whose Yes the user should only give on purpose.
enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel, YesNoDefaultNo };
enum class MsgIcon { None, Information, Warning, Error, Question };
// Results as the rest of the program knows them.
enum MsgResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class MessageService {
public:
    virtual ~MessageService() = default;
    // An empty caption shows the program's name.
    virtual int Show(QWidget* parent, const QString& text, const QString& caption,
                     MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) = 0;
};

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens a web or mail address with the user's program for it.
    virtual bool OpenUrl(const QString& url) = 0;
    // Opens a local file with its associated program; false when it cannot.
    virtual bool OpenFile(const QString& path) = 0;
};

MessageService& Messages();
ShellService& Shell();
// Replaces the service (tests); null puts the real one back.
void SetMessageService(MessageService* service);
void SetShellService(ShellService* service);

// Records every box and answers from a script (default: OK, or Yes; No
// where No is the default button).
class RecordingMessageService : public MessageService {
public:
    struct Box {
        QString text;
        QString caption;
        MsgButtons buttons;
        MsgIcon icon;
    };
    std::vector<Box> boxes;
    std::deque<int> answers;
    // Called while the box is "open" (tests use it to act from inside a box).
    std::function<void(const Box&)> onShow;

    int Show(QWidget*, const QString& text, const QString& caption, MsgButtons buttons,
             MsgIcon icon) override;
};

class RecordingShellService : public ShellService {
public:
    std::vector<QString> urls;
    std::vector<QString> files;
    bool fileResult = true;
    bool OpenUrl(const QString& url) override;
    bool OpenFile(const QString& path) override;
};
