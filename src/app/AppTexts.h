#pragma once
// The main window's fixed texts: menus, status panes, boxes and captions.
// Users and their instructions know them word for word.
#include <QString>

namespace AppText {
// String table.
inline const QString kAboutMenu = QStringLiteral("&About Vantrel...");  // string 101
inline const QString kIdle = QStringLiteral("Idle");                    // 33000
inline const QString kOffline = QStringLiteral("Offline");              // 33001
inline const QString kBusy = QStringLiteral("Busy");
// Pane 0 while an exchange runs, and after a close that waits for it.
inline const QString kPolling = QStringLiteral("Polling");
inline const QString kClearingTotals = QStringLiteral("Clearing Totals");
inline const QString kClosingAfterExchange = QStringLiteral("Closing after the current exchange");
inline const QString kTemplateTitle = QStringLiteral("Title Filled In InitDialog");
inline const QString kDemoTitleSuffix = QStringLiteral(" - Demo mode: simulated instrument");

// Connection.
inline const QString kOnline = QStringLiteral("Online - COM%1: @ %2bps");
// The device went away while open: which one, until a port is opened again.
inline const QString kOfflineDevice = QStringLiteral("Offline - %1");
inline const QString kPortMissing = QStringLiteral("COM%1: does not exist, setting to COM%2:");
inline const QString kOpenError = QStringLiteral("Error Opening COM%1:\n%2");
inline const QString kCommErrorCaption = QStringLiteral("CommError");
inline const QString kNoPorts = QStringLiteral(
    "No serial port was found on this computer.\n"
    "Connect the instrument's serial adapter, or name its device (for example "
    "/dev/ttyUSB0 or a pseudo-terminal) under Configuration > Set Comm Port.");

// Said once per run when the settings file cannot be written.
inline const QString kSettingsNotSaved = QStringLiteral(
    "Settings could not be saved to %1:\n%2.\n"
    "The model and port chosen now will not be remembered next time.");

// Polling.
inline const QString kBusyMarkup =
    QStringLiteral("<img src='res://Vantrel.exe/progress_bar.gif' alt='Communicating...'>");
inline const QString kPollFailed = QStringLiteral("Communication Error, Check Cables & Try Again");
inline const QString kPollFailedCaption = QStringLiteral("Comm Error");

// Actions.
inline const QString kClearTotalsQuestion =
    QStringLiteral("Are you sure you want to clear the current totals?");
inline const QString kWarningCaption = QStringLiteral("Warning");

// Help.
inline const QString kUsersGuideError = QStringLiteral(
    "An error occurred opening the users guide.\nPlease ensure the manuals exist, and Acrobat "
    "Reader\u00A9 is installed");
inline const QString kErrorCaption = QStringLiteral("Error");
}  // namespace AppText
