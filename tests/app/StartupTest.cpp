// Start-up, device selection and connection: what the window shows and opens
// for what is stored, which ports exist and which of them answer.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/MenuCommands.h"
#include "platform/CFileVersionInfo.h"
#include "platform/SystemErrorText.h"

using namespace apptest;

namespace {

// Start without an environment reads empty scratch settings, as on a first run.
TEST_F(MainWindowTest, FirstRunShowsAlderOnCom1AndRemembersIt) {
    CVantrelDlg& w = Start();
    EXPECT_EQ(w.windowTitle(), "Vantrel v3.12");
    EXPECT_EQ(w.CurrentModel(), Model::Alder);
    EXPECT_EQ(w.Page().CurrentPage(), 128);
    // The fake opener records each port number it opens, in order; here exactly one open, of port
    // 1.
    EXPECT_EQ(opener->opened, std::vector<int>{1});
    EXPECT_EQ(w.StatusText(0), "Idle");
    EXPECT_EQ(w.StatusText(1), "Online - COM1: @ 1200bps");
    EXPECT_TRUE(w.IsOnline());
    EXPECT_TRUE(messages.boxes.empty());
    const CSettingsKey key = ScratchSettings::Key();
    ASSERT_TRUE(key.ValueExists("LastDevice"));
    // Index 0 is the Alder, as the {0, Alder} case in the stored-model test confirms.
    EXPECT_EQ(key.ReadInt("LastDevice", -1), 0);
    // Nothing stored the port: it is only ever written by Comm Settings.
    EXPECT_FALSE(key.ValueExists("CommPort"));
    // The first poll is scheduled after kFirstPollDelayMs; OnTimer later switches the interval to
    // the model's poll period.
    EXPECT_TRUE(w.PollTimer().isActive());
    EXPECT_EQ(w.PollTimer().interval(), CVantrelDlg::kFirstPollDelayMs);
    // Pane 0 gets what is left after kStatusPaneRest is reserved for the other panes.
    EXPECT_LE(w.StatusPaneWidth(0), w.width() - CVantrelDlg::kStatusPaneRest);
}

TEST_F(MainWindowTest, StatusPaneOneShowsTheWholeConnectionText) {
    CVantrelDlg& w = Start();
    // The window is shown so that the panes have real layout widths.
    w.show();
    const auto* pane1 = w.findChild<QLabel*>("pane33001");
    ASSERT_NE(pane1, nullptr);
    // A short text and a long one (three-digit port, 9600 bps) both have to fit in full.
    for (const char* text : {"Offline", "Online - COM255: @ 9600bps"}) {
        w.SetStatusText(1, text);
        // processEvents lets the layout react to the new text before widths are read.
        QCoreApplication::processEvents();
        const int needed = pane1->sizeHint().width();
        EXPECT_GE(w.StatusPaneWidth(1), needed) << text;
        // Pane 0 shrinks by the larger of the reserved rest and pane 1's need; a text needing more
        // than kStatusPaneRest takes that extra width from pane 0.
        EXPECT_EQ(w.StatusPaneWidth(0), w.width() - std::max(CVantrelDlg::kStatusPaneRest, needed))
            << text;
    }
    // A short text leaves pane 1 at its 160 pixels.
    w.SetStatusText(1, "Offline");
    EXPECT_EQ(w.StatusPaneWidth(0), w.width() - CVantrelDlg::kStatusPaneRest);
}

// Stored values that name no model (9, -1, 8) fall back to the Alder, and the store is rewritten
// with the selected model's index; for example 9 becomes 0.
TEST_F(MainWindowTest, StoredModelIsSelectedAndWrittenBack) {
    const struct {
        std::int32_t stored;
        Model expected;
    } cases[] = {{9, Model::Alder}, {-1, Model::Alder},       {0, Model::Alder}, {1, Model::Birch},
                 {3, Model::Dune},  {7, Model::GroveBattery}, {8, Model::Alder}};
    for (const auto& c : cases) {
        ScratchSettings::Key().WriteInt("LastDevice", c.stored);
        // Each case calls Start afresh, so each window reads the value just stored.
        CVantrelDlg& w = Start();
        EXPECT_EQ(w.CurrentModel(), c.expected) << c.stored;
        EXPECT_EQ(w.Page().CurrentPage(), InfoOf(c.expected).page) << c.stored;
        EXPECT_EQ(ScratchSettings::Key().ReadInt("LastDevice", -1), InfoOf(c.expected).index)
            << c.stored;
    }
}

// The port is read from raw bytes, low byte first: {3,0,0,0} gives 3 and the two-byte {4,0} gives
// 4.
TEST_F(MainWindowTest, StoredPortIsReadAsRawLittleEndianBytes) {
    const struct {
        vantrel::SettingsStore::Bytes bytes;
        int expectedPort;
    } cases[] = {
        {{3, 0, 0, 0}, 3},
        {{4, 0}, 4},           // a shorter value still counts
        {{3, 0, 0, 0, 0}, 1},  // longer than 4 bytes: unreadable, default port
    };
    for (const auto& c : cases) {
        ScratchSettings::WriteRaw("CommPort", c.bytes);
        CVantrelDlg& w = Start();
        EXPECT_EQ(w.PortNumber(), c.expectedPort);
        // The ASSERT keeps back() off an empty vector.
        ASSERT_FALSE(opener->opened.empty());
        EXPECT_EQ(opener->opened.back(), c.expectedPort);
    }
}

TEST_F(MainWindowTest, EachModelOpensAtItsSpeedWithItsPageAndMenuState) {
    // A port stored with WriteInt is read back as port 3 by the raw-byte reader.
    ScratchSettings::Key().WriteInt("CommPort", 3);
    CVantrelDlg& w = Start();
    for (const ModelInfo& m : kModels) {
        Select(m.model);
        SCOPED_TRACE(std::string(m.name));
        EXPECT_EQ(w.CurrentModelCommand(), m.command);
        EXPECT_EQ(w.StatusText(1), QString("Online - COM3: @ %1bps").arg(m.baud));
        // The simulator's most recent line must run at the model's speed, so selecting a model
        // reopens the port.
        EXPECT_EQ(opener->sim.lastLine()->baud(), m.baud);
        EXPECT_EQ(w.Page().CurrentPage(), m.page);
        EXPECT_EQ(ScratchSettings::Key().ReadInt("LastDevice", -1), m.index);
        for (const ModelInfo& other : kModels)
            EXPECT_EQ(w.CommandAction(other.command)->isChecked(), other.command == m.command);
        // Alarm Status is enabled only for the Cedar.
        EXPECT_EQ(w.CommandAction(kCmdAlarmStatus)->isEnabled(), m.model == Model::Cedar);
        // The automatic poll period follows the model.
        w.OnTimer();
        EXPECT_EQ(w.PollTimer().interval(), m.pollPeriodMs);
    }
    // The last model in kModels runs at 300 bps, so this check depends on the table's order.
    EXPECT_EQ(w.StatusText(1), "Online - COM3: @ 300bps");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(MainWindowTest, MissingStoredPortFallsBackToFirstPortEachTime) {
    // Only ports 1 and 4 exist, so the stored port 7 is missing.
    ports->ports = {1, 4};
    ScratchSettings::Key().WriteInt("CommPort", 7);
    std::size_t opensWhenBoxShown = 99;
    // The callback records how many ports had been opened when the box appeared; 0 means the
    // warning came before any open.
    messages.onShow = [&](const RecordingMessageService::Box&) {
        opensWhenBoxShown = opener->opened.size();
    };
    CVantrelDlg& w = Start();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "COM7: does not exist, setting to COM1:");
    EXPECT_EQ(messages.boxes[0].caption, "");  // the program's name
    EXPECT_EQ(opensWhenBoxShown, 0u);
    EXPECT_EQ(w.StatusText(1), "Online - COM1: @ 1200bps");
    // The fallback is not written back: 7 stays stored.
    EXPECT_EQ(ScratchSettings::Key().ReadInt("CommPort", 0), 7);

    Select(Model::Birch);
    // Selecting a model reopens the port and, since 7 is still stored and still missing, warns
    // again.
    EXPECT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(w.PortNumber(), 1);
}

TEST_F(MainWindowTest, PortHeldByAnotherProgramLeavesWindowOffline) {
    ports->ports = {1, 2};
    // The opener refuses port 2 as busy.
    opener->held = {2};
    ScratchSettings::Key().WriteInt("CommPort", 2);
    CVantrelDlg& w = Start();
    EXPECT_EQ(w.StatusText(1), "Offline");
    EXPECT_FALSE(w.IsOnline());
    ASSERT_EQ(messages.boxes.size(), 1u);
    const auto& box = messages.boxes[0];
    // The expected text joins the port name with the system's text for EBUSY on the fake port's
    // device path.
    EXPECT_EQ(box.text, "Error Opening COM2:\n" +
                            QString::fromStdString(vantrel::SystemErrorText(EBUSY, "/dev/fake2")));
    EXPECT_TRUE(box.text.startsWith("Error Opening COM2:\n"));
    EXPECT_EQ(box.caption, "CommError");
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    // The model is still current with its page; a poll then reports the failure.
    EXPECT_EQ(w.Page().CurrentPage(), 128);
    // Polling while offline raises a second box.
    w.OnPollButton();
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].text, "Communication Error, Check Cables & Try Again");
}

TEST_F(MainWindowTest, NoPortAtAllSaysSoAndOpensNothing) {
    ports->ports = {};
    CVantrelDlg& w = Start();
    // With no ports listed, no open is even attempted.
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(w.StatusText(1), "Offline");
    EXPECT_FALSE(w.IsOnline());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.boxes[0].text.contains("No serial port"));
    EXPECT_TRUE(messages.boxes[0].text.contains("Set Comm Port"));
    EXPECT_EQ(messages.boxes[0].caption, "CommError");
    w.OnPollButton();
    EXPECT_EQ(messages.boxes.back().text, "Communication Error, Check Cables & Try Again");
    // Nothing was written to any line.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MainWindowTest, DamagedSettingsFileStartsWithDefaults) {
    // A valid value is stored first, so the test shows that the damaged file discards it.
    ScratchSettings::Key().WriteInt("LastDevice", 1);
    QFile file(QString::fromStdString(vantrel::SettingsStore::User().path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The explicit length 28 writes the embedded null bytes too. The literal is split after "\x7f"
    // so that "E" is not taken as another hex digit of the escape.
    file.write(
        "\x7f"
        "ELF\0\0garbage\nLastDevice=\xff\xff\n",
        28);
    file.close();
    vantrel::SettingsStore::ResetUser();
    CVantrelDlg& w = Start();
    EXPECT_EQ(w.CurrentModel(), Model::Alder);
    EXPECT_EQ(w.PortNumber(), 1);
    // The defaults are stored again: LastDevice goes back to 0.
    EXPECT_EQ(ScratchSettings::Key().ReadInt("LastDevice", -1), 0);
}

TEST_F(MainWindowTest, VariantReadersFollowTheSelectedOption) {
    CVantrelDlg& w = Start();
    // The letters follow the page's option order, so letter r belongs to option r.
    const std::string letters = "VNLBMD";
    // The Alder page has no list: no letter, no chosen variant, the model's
    // only form.
    for (const char letter : letters) EXPECT_FALSE(w.IsDeviceProtocol(letter));
    EXPECT_EQ(w.ChosenVariant(), nullptr);
    // With no variant chosen, CurrentVariant falls back to the first variant in the model's
    // binding.
    EXPECT_EQ(&w.CurrentVariant(), &BindingOf(Model::Alder).variants.front());

    Select(Model::Dune);
    // Options in page order: VT, N2, LonWorks, BACnet(R), ModBus(R), DuneBN/MB.
    for (int option = 0; option < 6; ++option) {
        w.Page().SelectOption("ProtocolSelect", option);
        // For each option, exactly one letter matches: the one at the same position.
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(w.IsDeviceProtocol(letters[static_cast<std::size_t>(r)]), r == option)
                << "option " << option << " letter " << letters[static_cast<std::size_t>(r)];
        ASSERT_NE(w.ChosenVariant(), nullptr);
        EXPECT_EQ(w.ChosenVariant()->letter, letters[static_cast<std::size_t>(option)]);
        // When a variant is chosen, CurrentVariant returns that same object.
        EXPECT_EQ(&w.CurrentVariant(), w.ChosenVariant());
        // Only the N2 meter answers at the window's N2 address.
        EXPECT_EQ(w.CurrentVariant().can.n2Address, option == 1);
    }
    // The Eskar's second option has the letter 'P' and the CLI name "pulse".
    Select(Model::Eskar);
    w.Page().SelectOption("ProtocolSelect", 1);
    EXPECT_TRUE(w.IsDeviceProtocol('P'));
    EXPECT_FALSE(w.IsDeviceProtocol('M'));
    EXPECT_EQ(w.CurrentVariant().cliName, "pulse");
}

TEST_F(MainWindowTest, MenusCarryTheirCommandsAndAboutMatchesTitle) {
    CVantrelDlg& w = Start();
    const struct {
        int command;
        const char* text;
    } items[] = {{kCmdExit, "Exit"},
                 {32785, "Alder"},
                 {32800, "Grove Battery"},
                 {kCmdSetCommPort, "Set Comm Port"},
                 {kCmdParameters, "Parameters"},
                 {kCmdAlarmStatus, "Alarm Status"},
                 {kCmdWwwSupport, "WWW Tech Support"},
                 {kCmdEmailSupport, "Email Tech Support"},
                 {kCmdUsersGuide, "Users Guide"},
                 {kCmdTrafficMonitor, "Traffic Monitor"},
                 {kCmdTrend, "Trend"},
                 {kCmdAbout, "&About Vantrel..."}};
    // The ASSERT ends the iteration before a null action is dereferenced.
    for (const auto& item : items) {
        QAction* action = w.CommandAction(item.command);
        ASSERT_NE(action, nullptr) << item.command;
        EXPECT_EQ(action->text(), item.text);
    }
    QStringList popups;
    for (QAction* a : w.menuBar()->actions()) popups << a->text();
    // View holds the optional panes (Traffic Monitor, Trend); the rest is as designed.
    EXPECT_EQ(popups, QStringList({"Main", "Device", "Configuration", "View", "Help"}));
    ASSERT_EQ(popups.size(), 5);
    // The last top-level menu is Help, and About is its last entry.
    const QMenu* help = w.menuBar()->actions().last()->menu();
    ASSERT_NE(help, nullptr);
    ASSERT_FALSE(help->actions().isEmpty());
    EXPECT_EQ(help->actions().last(), w.CommandAction(kCmdAbout));

    CAboutDlg about(&w);
    EXPECT_EQ(about.windowTitle(), "About Vantrel");
    // The About box shows the same name and version as the window title.
    EXPECT_EQ(about.ControlText(CAboutDlg::kIdNameVersion), w.windowTitle());
    EXPECT_FALSE(about.ControlText(CAboutDlg::kIdCopyright).isEmpty());
    // Without a version record the box keeps its placeholders.
    const VersionResource none;
    // A default-constructed VersionResource leaves the dialog's placeholder text in place.
    CAboutDlg bare(&w, &none);
    EXPECT_EQ(bare.ControlText(CAboutDlg::kIdNameVersion), "Filled In In About::InitDialog");
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
    CVantrelDlg& w = Start();
    w.show();
    w.CommandAction(kCmdExit)->trigger();
    EXPECT_FALSE(w.isVisible());
    // Closing also stops the poll timer, so no poll fires after Exit.
    EXPECT_FALSE(w.PollTimer().isActive());
}

}  // namespace
