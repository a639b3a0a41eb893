#pragma once
// A pane of the View menu as a window of its own beside the main window:
// resizable, so the instrument page keeps its fixed, designed size and the
// pane gets the room it needs to be read. Where it stood, how large it was
// and whether it was open are kept in the settings store across runs.
#include <QByteArray>
#include <QString>
#include <QWidget>

class CPaneWindow : public QWidget {
    Q_OBJECT
public:
    // `settingName` names the pane's values in the settings store:
    // "<name>Place" (its geometry) and "<name>Open" (1 while open).
    CPaneWindow(const QString& title, const char* settingName, QWidget* parent);

    // Puts the window where it was last time; at its default size (its
    // sizeHint) beside the main window the first time.
    void RestorePlace();
    // Keeps the window's place and size in the settings store.
    void SavePlace() const;
    // Whether the pane was open when the program last left it.
    static bool WasOpen(const char* settingName);
    static void SaveOpen(const char* settingName, bool open);
    const char* SettingName() const { return settingName_; }

signals:
    // The user closed the window with its own close box.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const char* settingName_;
    bool placed_ = false;
};
