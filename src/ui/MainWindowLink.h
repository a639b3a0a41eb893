#pragma once
// What a dialog may use of the main window: the parent widget, the driver
// context (its serial port and state) and the variant readers. The main
// window implements it; dialog tests hand in a small fake.
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/DriverContext.h"
#include "devices/RecordAccess.h"
#include "devices/ReportSheet.h"

class QWidget;

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual QWidget* Widget() = 0;
    virtual DriverContext MakeDriverContext() = 0;
    // True when the page's ProtocolSelect has an option starting with
    // `letter` selected; false when the page has no such list.
    virtual bool IsDeviceProtocol(char letter) = 0;
    // Sets a pane of the window's status bar; a window without one ignores it.
    virtual void SetStatusText(int /*pane*/, const QString& /*text*/) {}
    // The model and variant the window talks to, as settings files and
    // reports name them; empty in a window that does not say.
    virtual RecordIdentity Identity() { return {}; }
    // The connection as the change journal names it: "COM3" with its device
    // path, or "demo simulator" with none; empty in a window that does not say.
    virtual std::pair<std::string, std::string> Connection() { return {}; }
    // The record of the last good poll as JSON (the instrument's identity
    // for the change journal); empty before one.
    virtual std::string ShownRecordJson() { return {}; }
    // Adds to a report of `record` (a record of the current model) what only
    // the window knows: the settings as the model's dialog shows them and the
    // live values of one poll. The default leaves the sheet as it is.
    virtual void CompleteReport(const RecordAccess& /*record*/, ReportSheet& /*sheet*/) {}
    // Adds to the report the settings whose `edited` values (the dialog's)
    // show otherwise than `held` (what the instrument holds): edits not
    // sent. The default adds none.
    virtual void AddUnsentEdits(const RecordAccess& /*held*/,
                                const std::vector<FieldValue>& /*edited*/, ReportSheet& /*sheet*/) {
    }
    // Runs `window` talking to another port of the instrument ("network"):
    // in demo mode the port joins that port's simulator meanwhile. A real
    // instrument is re-cabled by the user, so the default just runs it.
    virtual void RunOnDemoPort(std::string_view /*role*/, const std::function<void()>& window) {
        window();
    }
};
