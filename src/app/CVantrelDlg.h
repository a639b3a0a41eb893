#pragma once
// The main window: the model's page, the menus, the two-pane status bar, the
// one serial port and the poll timer. Its work is split by job over
// MainMenus, MainStatusBar, MainConnection, MainPoll and MainActions.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "app/MainWindowEnvironment.h"
#include "app/ReportDetailsDlg.h"
#include "devices/ModelTable.h"
#include "devices/N2Address.h"
#include "models/ModelBinding.h"
#include "serial/CSerialPort.h"
#include "ui/MainWindowLink.h"

class CPageView;
class CPaneWindow;
class CTrafficMonitor;
struct PortDeviceWatch;
class CTrendPane;
class QAction;
class QLabel;
class QMenu;
namespace vantrel {
class SimulatedLineOpener;
}

class CVantrelDlg : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    static constexpr int kPollTimerId = 256;
    static constexpr int kFirstPollDelayMs = 5000;
    static constexpr int kStatusPaneRest = 160;  // pane 1 width; pane 0 takes the rest

    explicit CVantrelDlg(MainWindowEnvironment env = {}, QWidget* parent = nullptr);
    ~CVantrelDlg() override;

    // Title, status bar, the last model (opening its port) and the poll timer.
    bool OnInitDialog();

    // Device selection and connection.
    void SelectDevice(int command, int index);
    void OpenPort();

    // Polling. OnTimer is the poll timer's tick.
    void OnTimer();
    void PollNow();
    int PollDevice();
    void ShowBusy(bool on);
    void UncheckAutoPoll();
    bool IsAutoPollChecked() const;
    // View > Trend: the live trend pane, made when first shown; null before.
    void ShowTrend(bool show);
    CTrendPane* TrendPane() const { return trend_; }
    // Writes a poll's values into the page and reports its failure.
    void ApplyPollOutcome(const PollOutcome& outcome);
    // The variant the page's device-type list chooses; null for a page
    // without the list or a list that chooses none of the model's variants.
    const ModelVariant* ChosenVariant();
    // The chosen variant, else the model's first; what every caller asks
    // what the instrument is and can do.
    const ModelVariant& CurrentVariant();

    // Menu commands, page clicks and the actions they start.
    void OnCommand(int command);
    void OnElementClicked(const QString& id);
    void OnPollButton();
    void OnParameters();
    void OnClearTotals();
    void OnSetCommPort();
    void OnAbout();
    // View > Traffic Monitor: the pane listens to the port only while shown.
    void ShowTrafficMonitor(bool show);
    CTrafficMonitor* TrafficMonitor() const;
    // The panes' windows (MainPanes.cpp): open and close one with its menu
    // entry; reopen the ones open at the last end; keep their places.
    void ShowPane(CPaneWindow& pane, int command, bool show);
    void RestorePanes();
    void SavePanePlaces() const;
    // Help menu (MainHelp.cpp).
    void OnWwwSupport();
    void OnEmailSupport();
    void OnUsersGuide();
    // Runs a model's own window (Alarm Status and the like) with the busy
    // flag held, so that the automatic poll stays off the line while it is
    // open; refused while the line is busy. No poll follows.
    void RunHoldingBusy(const std::function<void()>& window);
    // In demo mode, joins the port to the simulator of another port of the
    // instrument ("network") while `window` runs, and back to the page's
    // simulator after; otherwise just runs `window`.
    void RunOnDemoPort(std::string_view role, const std::function<void()>& window) override;

    // MainWindowLink.
    QWidget* Widget() override { return this; }
    DriverContext MakeDriverContext() override;
    // The N2 address the Dune N2 poll, Clear Totals and its dialog talk to.
    std::uint8_t N2TargetAddress() const { return n2Address_; }
    void SetN2TargetAddress(std::uint8_t address) { n2Address_ = address; }
    bool IsDeviceProtocol(char letter) override;
    RecordIdentity Identity() override;
    std::pair<std::string, std::string> Connection() override;
    std::string ShownRecordJson() override { return shownRecordJson_; }
    void CompleteReport(const RecordAccess& record, ReportSheet& sheet) override;
    void AddUnsentEdits(const RecordAccess& held, const std::vector<FieldValue>& edited,
                        ReportSheet& sheet) override;
    // Asks the report's tag and technician (ReportDetailsDlg.h); tests answer here.
    std::function<bool(ReportDetails&)> askReportDetails;

    // State, for the dialogs and the tests.
    CSerialPort& Port() { return port_; }
    CPageView& Page() { return *page_; }
    vantrel::Clock& Clock() const { return *clock_; }
    std::optional<Model> CurrentModel() const { return ModelByCommand(currentModel_); }
    int CurrentModelCommand() const { return currentModel_; }
    int PortNumber() const { return portNumber_; }
    bool IsOnline() const { return online_ != 0; }
    bool IsBusy() const { return busy_ != 0; }
    bool IsDemo() const { return demoOpener_ != nullptr; }
    QString StatusText(int pane) const;
    void SetStatusText(int pane, const QString& text) override;
    int StatusPaneWidth(int pane) const;
    QAction* CommandAction(int command) const;
    const QTimer& PollTimer() const { return pollTimer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // MainMenus.cpp
    void BuildMenus();
    void AddAboutEntry(QMenu& menu, const QString& text);
    QAction* AddCommand(QMenu& menu, int command, const QString& text);
    void UpdateDeviceMenu();
    // MainStatusBar.cpp
    void BuildStatusBar();
    void LayoutStatusPanes();
    void NoteBusy();
    // Pane 0 names the exchange that runs; the end puts back what it showed
    // before, unless the exchange itself left a text there (an error).
    QString BeginActivity(const QString& activity);
    void EndActivity(const QString& activity, const QString& before);
    // MainConnection.cpp
    int ConfiguredPort() const;
    void SelectDemoInstrument();
    void OnDemoVariantChanged(const QString& id);
    void LeaveDemoMode();
    void UpdateTitle();
    void OnLineGone();
    // MainReconnect.cpp: the open port's device comes and goes.
    void WatchOpenDevice();
    void OnDevicesChanged();
    // Writes one of the window's settings; the first failure is told.
    void SaveSetting(const char* name, int value);
    void OnPaneClosed(CPaneWindow& pane, int command);
    // CVantrelDlg.cpp: the exchange guard. True (and a short note in pane 0)
    // when an exchange or a parameter dialog holds the line.
    bool LineBusy() const;
    bool RefuseWhileBusy();
    void RunDeferred();
    void FitToPage();

    vantrel::Clock* clock_;
    CTrendPane* trend_ = nullptr;
    std::shared_ptr<vantrel::LineOpener> realOpener_;
    std::shared_ptr<vantrel::SimulatedLineOpener> demoOpener_;
    std::shared_ptr<PortCatalog> ports_;
    std::optional<int> portOverride_;
    QStringList guideFolders_;

    // The state the dialogs and drivers borrow.
    CSerialPort port_;
    int portNumber_ = 0;
    // The record of the last poll the page shows (JSON); empty before one.
    std::string shownRecordJson_;
    int online_ = 0;
    int currentModel_ = 0;
    int busy_ = 0;
    std::uint8_t n2Address_ = kN2DefaultAddress;
    // The open port's device went away; Poll Now tries it once more.
    bool lineLost_ = false;
    bool settingsFailureTold_ = false;
    std::unique_ptr<PortDeviceWatch> deviceWatch_;

    CPageView* page_ = nullptr;
    QLabel* statusPane_[2] = {nullptr, nullptr};
    std::map<int, QAction*> commands_;
    QTimer pollTimer_;
    QTimer busyNoteTimer_;
    QString busyNoteReplaced_;  // what pane 0 showed before "Busy"
    QString titleBase_;

    // What arrived during an exchange and waits for its end.
    struct Deferred {
        std::optional<Model> select;
        bool reopen = false;
        bool close = false;
    } deferred_;
};
