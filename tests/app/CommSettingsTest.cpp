// Comm Settings: the port list, the preselection, naming a device path, and
// what OK and Cancel change.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryFile>

#include "../platform/PtyTestSupport.h"
#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "platform/PortMap.h"
#include "serial/CCommDialog.h"

using namespace apptest;

namespace {

// Returns the combo box's entry texts in display order.
QStringList Entries(const CCommDialog& dialog) {
    QStringList entries;
    for (int i = 0; i < dialog.PortList()->count(); ++i) entries << dialog.PortList()->itemText(i);
    return entries;
}

TEST(CommDialog, ListsPortsInOrderAndPreselectsTheCurrentOne) {
    FakePorts ports;
    ports.ports = {1, 3, 12};
    const struct {
        int current;
        int selected;
    } cases[] = {{3, 3}, {12, 12}, {5, 0}};
    for (const auto& c : cases) {
        CCommDialog dialog(ports, c.current);
        EXPECT_EQ(dialog.windowTitle(), "Comm Settings");
        EXPECT_EQ(Entries(dialog), QStringList({"Comm 1", "Comm 3", "Comm 12"}));
        EXPECT_EQ(dialog.SelectedPort(), c.selected) << c.current;
        // Which device a number means is shown with the entry.
        EXPECT_EQ(dialog.PortList()->itemData(2, Qt::ToolTipRole).toString(), "/dev/fake12");
        // The device line is checked only when something is selected. For the unlisted 5 it is not
        // checked.
        if (c.selected) {
            EXPECT_EQ(dialog.DeviceText(), QString("Device: /dev/fake%1").arg(c.selected));
        }
    }
    FakePorts none;
    CCommDialog empty(none, 1);
    EXPECT_EQ(empty.PortList()->count(), 0);
    // With no ports there is nothing to select, even though the current port is 1.
    EXPECT_EQ(empty.SelectedPort(), 0);
}

TEST(CommDialog, NamedDevicePathGetsANumberAndIsSelected) {
    FakePorts ports;
    ports.ports = {1};
    CCommDialog dialog(ports, 1);
    vantrel::testing::PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    const QString device = QString::fromStdString(pty.path);

    // A path with no device behind it is refused, the reason is shown, and nothing is given to the
    // catalog.
    dialog.PathField()->setText("/no/such/device");
    EXPECT_FALSE(dialog.UseNamedPath());
    EXPECT_TRUE(dialog.DeviceText().startsWith("No device at /no/such/device"));
    EXPECT_TRUE(ports.assigned.empty());

    dialog.PathField()->setText(device);
    // The pty is accepted. Its path is handed to the catalog once, and it appears as a new entry,
    // Comm 101, which is selected.
    EXPECT_TRUE(dialog.UseNamedPath());
    EXPECT_EQ(ports.assigned, std::vector<std::string>{pty.path});
    EXPECT_EQ(dialog.SelectedPort(), 101);
    EXPECT_EQ(Entries(dialog), QStringList({"Comm 1", "Comm 101"}));
    // Enter in the path field names the device; it does not confirm the dialog.
    dialog.PathField()->setText(device);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.PathField(), &enter);
    // A result of 0 is QDialog::Rejected, the state of a dialog that has not been accepted, so
    // Enter did not confirm the dialog.
    EXPECT_EQ(dialog.result(), 0);
}

// Only a serial port is given a number and kept: a file or another kind of
// device is refused before anything is stored.
TEST(CommDialog, APathThatIsNoSerialPortIsRefusedBeforeItIsStored) {
    FakePorts ports;
    ports.ports = {1};
    CCommDialog dialog(ports, 1);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {"/dev/zero",
         "/dev/zero is not a serial port: it is a device of another kind, not a serial port or "
         "terminal"},
        {"/dev/null",
         "/dev/null is not a serial port: it is a device of another kind, not a serial port or "
         "terminal"},
        {file.fileName(), file.fileName() + " is not a serial port: it is not a device"},
    };
    // The same dialog is used for every case, so a refusal must not leave a new entry behind for
    // the next case.
    for (const auto& c : cases) {
        dialog.PathField()->setText(c.path);
        EXPECT_FALSE(dialog.UseNamedPath()) << c.path.toStdString();
        EXPECT_EQ(dialog.DeviceText(), c.shown);
        EXPECT_EQ(dialog.PathField()->text(), c.path);  // left for the user to correct
    }
    // None of the three paths reached AssignPath, and the list still holds only Comm 1.
    EXPECT_TRUE(ports.assigned.empty());
    EXPECT_EQ(Entries(dialog), QStringList({"Comm 1"}));
}

TEST_F(MainWindowTest, CommSettingsOkStoresThePortAndReopens) {
    CVantrelDlg& w = Start();
    int preselected = -1;
    WhenModalOpens<CCommDialog>(w.Port(), [&](CCommDialog& dialog) {
        preselected = dialog.SelectedPort();
        dialog.PortList()->setCurrentIndex(dialog.PortList()->findText("Comm 3"));
        dialog.accept();
    });
    w.CommandAction(kCmdSetCommPort)->trigger();
    // The dialog opens on the window's current port, 1.
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(ScratchSettings::Key().ReadInt("CommPort", 0), 3);
    EXPECT_EQ(w.PortNumber(), 3);
    EXPECT_EQ(w.StatusText(1), "Online - COM3: @ 1200bps");
    ASSERT_FALSE(opener->opened.empty());
    // The window reopened the line on the new port. The last open is port 3.
    EXPECT_EQ(opener->opened.back(), 3);
}

// `vantrel --device /dev/pts/N`, then Set Comm Port and OK: the number that
// device had for this run is stored with its path, so the next start opens
// the same device instead of finding the number gone.
TEST_F(MainWindowTest, CommSettingsOkKeepsADeviceNamedForThisRun) {
    vantrel::testing::PtyPair pty;
    ASSERT_FALSE(pty.path.empty());
    vantrel::PortMap::AddSessionPath(pty.path);
    // The session path is given a number for this run only, and it is not yet in the user settings
    // store, as the EXPECT below checks.
    const auto number = vantrel::PortMap().NumberFor(pty.path);
    ASSERT_TRUE(number);
    const std::string stored = "COM" + std::to_string(*number);
    EXPECT_EQ(vantrel::SettingsStore::User().values(vantrel::PortMap::kStoreKey).count(stored), 0u);

    MainWindowEnvironment env = Environment();
    env.ports = SystemPortCatalog();
    // The window starts on that number, so OK with the preselection unchanged keeps it.
    env.portOverride = *number;
    CVantrelDlg& w = Start(env);
    int preselected = 0;
    WhenModalOpens<CCommDialog>(w.Port(), [&](CCommDialog& dialog) {
        preselected = dialog.SelectedPort();
        dialog.accept();
    });
    w.OnSetCommPort();
    EXPECT_EQ(preselected, *number);
    EXPECT_EQ(ScratchSettings::Key().ReadInt("CommPort", 0), *number);
    const auto kept = vantrel::SettingsStore::User().values(vantrel::PortMap::kStoreKey);
    ASSERT_EQ(kept.count(stored), 1u);
    const auto& path = kept.at(stored);
    // The store holds the path as bytes under "COM<n>", and those bytes spell the pty's path.
    EXPECT_EQ(std::string(path.begin(), path.end()), pty.path);
    EXPECT_EQ(w.StatusText(1), QString("Online - COM%1: @ 1200bps").arg(*number));
}

TEST_F(MainWindowTest, CommSettingsCancelOrNoSelectionChangesNothing) {
    CVantrelDlg& w = Start();
    const auto opens = opener->opened.size();
    // Changing the selection and then cancelling must discard the change.
    WhenModalOpens<CCommDialog>(w.Port(), [](CCommDialog& dialog) {
        dialog.PortList()->setCurrentIndex(2);
        dialog.reject();
    });
    w.OnSetCommPort();
    WhenModalOpens<CCommDialog>(w.Port(), [](CCommDialog& dialog) {
        // An index of -1 selects nothing, so accepting has no port to store.
        dialog.PortList()->setCurrentIndex(-1);
        dialog.accept();
    });
    w.OnSetCommPort();
    EXPECT_FALSE(ScratchSettings::Key().ValueExists("CommPort"));
    // Neither way reopened the port, stored CommPort or moved off port 1.
    EXPECT_EQ(opener->opened.size(), opens);
    EXPECT_EQ(w.PortNumber(), 1);
}

TEST_F(MainWindowTest, CommSettingsConfirmedDuringPollReopensAfterIt) {
    CVantrelDlg& w = Start();
    std::size_t opensDuringPoll = 0;
    // Runs inside the poll after its first reply. The zero-delay timer fires inside the modal
    // dialog's own event loop, picks Comm 4 and accepts. The number of opens is then recorded
    // while the poll is still running.
    onFirstReply = [&] {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CCommDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->PortList()->setCurrentIndex(dialog->PortList()->findText("Comm 4"));
            dialog->accept();
        });
        w.OnSetCommPort();
        opensDuringPoll = opener->opened.size();
    };
    const auto opensBefore = opener->opened.size();
    w.OnPollButton();
    // Confirming during the poll did not reopen the port then. The reopen on port 4 comes after
    // OnPollButton returns.
    EXPECT_EQ(opensDuringPoll, opensBefore);
    EXPECT_EQ(w.PortNumber(), 4);
    EXPECT_EQ(w.StatusText(1), "Online - COM4: @ 1200bps");
    EXPECT_EQ(ScratchSettings::Key().ReadInt("CommPort", 0), 4);
}

TEST_F(MainWindowTest, DemoModeAnswersAsTheSelectedModelUntilAPortIsChosen) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    ports->ports = {};  // no hardware at all: the demo still runs
    // The stored port 9 is shown in the status line but never opened. The demo answers without any
    // hardware.
    ScratchSettings::Key().WriteInt("CommPort", 9);
    CVantrelDlg& w = Start(env);
    EXPECT_TRUE(w.IsDemo());
    EXPECT_TRUE(w.windowTitle().startsWith("Vantrel v3.12"));
    EXPECT_TRUE(w.windowTitle().contains("Demo mode"));
    EXPECT_EQ(w.StatusText(1), "Online - COM9: @ 1200bps");
    EXPECT_TRUE(opener->opened.empty());
    for (Model model : {Model::Alder, Model::Birch}) {
        Select(model);
        w.OnPollButton();
        // Both models answer with values instead of "---", so the demo follows the selected model.
        EXPECT_NE(Element("FlowRate"), "---");
        EXPECT_NE(Element("vertext"), "---");
    }
    EXPECT_TRUE(messages.boxes.empty());

    ports->ports = {2};
    WhenModalOpens<CCommDialog>(w.Port(), [](CCommDialog& dialog) {
        // Choosing a real port ends demo mode: the title loses its demo part and port 2 is opened
        // once.
        dialog.PortList()->setCurrentIndex(0);
        dialog.accept();
    });
    w.OnSetCommPort();
    EXPECT_FALSE(w.IsDemo());
    EXPECT_EQ(w.windowTitle(), "Vantrel v3.12");
    EXPECT_EQ(opener->opened, std::vector<int>{2});
    EXPECT_EQ(w.StatusText(1), "Online - COM2: @ 1200bps");
}

}  // namespace
