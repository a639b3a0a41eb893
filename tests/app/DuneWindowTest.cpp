// The Dune page in the main window: the poll by the device type chosen on
// the page, its failure boxes, the N2 line, Parameters with the N2 target
// address, and the networked BN/MB meter's poll and dialog.
#include <QDialog>

#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "dialogs/CConfigDuneDlg.h"
#include "dialogs/CConfigDuneNetDlg.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneNetSimulator.h"
#include "sim/models/DuneSimulator.h"

using namespace apptest;

namespace {

constexpr int kPlainOption = 0;
constexpr int kNetOption = 5;  // DuneBN/MB

TEST_F(MainWindowTest, DunePollByDeviceTypeKeepsTheVersionForN2) {
    auto plain = std::make_shared<vantrel::sim::DuneSimulator>();
    UseInstrument(plain);
    CVantrelDlg& w = Start();
    Select(Model::Dune);
    w.Page().SelectOption("ProtocolSelect", kPlainOption);
    w.OnPollButton();
    EXPECT_EQ(Element("vertext"), "2.10");
    EXPECT_EQ(Element("Temperature1"), QString::fromUtf8("140.00 \u00B0 F"));
    EXPECT_EQ(Element("TotalEnergyUnits"), "Btu");
    EXPECT_NE(Sent().find("diag\r"), std::string::npos);

    // Another instrument on the line: the model is picked again (which
    // re-opens the port and shows a fresh page), then its device type.
    UseInstrument(std::make_shared<vantrel::sim::DuneN2Simulator>());
    Select(Model::Dune);
    w.Page().SetElementText("vertext", "2.10");
    w.Page().SetElementMarkup("N2Address", "");
    w.Page().SelectOption("ProtocolSelect", kN2Option);
    traffic.clear();
    w.OnPollButton();
    EXPECT_EQ(Sent().rfind(">F8FC4\r", 0), 0u);
    EXPECT_EQ(Element("vertext"), "2.10");  // the N2 reads give no version
    EXPECT_TRUE(Element("N2Address").startsWith("Target N2 Addr is 248 "));
    for (const auto& box : messages.boxes) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(MainWindowTest, DunePollFailuresNameTheirCause) {
    struct Case {
        int option;
        bool silent;
        const char* text;
        const char* pane0;
    };
    const Case cases[] = {
        {kPlainOption, true, "Communication Error. Check Cables & Try Again", "Comm Error"},
        // A plain meter asked as a BACnet one: the wrong device, pane 0 kept.
        {3, false, "Communication Error. Invalid Device Connected, Check Device Type", "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.boxes.clear();
        auto sim = std::make_shared<vantrel::sim::DuneSimulator>();
        sim->faults.silent = c.silent;
        UseInstrument(sim);
        CVantrelDlg& w = Start();
        Select(Model::Dune);
        w.Page().SelectOption("ProtocolSelect", c.option);
        w.SetStatusText(0, "Idle");
        CheckAutoPoll(true);
        w.OnPollButton();
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].text, c.text);
        EXPECT_EQ(messages.boxes[0].caption, "Comm Error");
        EXPECT_EQ(w.StatusText(0), c.pane0);
        EXPECT_FALSE(w.IsAutoPollChecked());
        EXPECT_EQ(w.PollTimer().interval(), 5000);
    }
}

TEST_F(MainWindowTest, DuneParametersOpenTheDeviceTypesDialogAtTheN2Target) {
    UseInstrument(std::make_shared<vantrel::sim::DuneN2Simulator>());
    CVantrelDlg& w = Start();
    Select(Model::Dune);
    w.Page().SelectOption("ProtocolSelect", kN2Option);
    int address = -1;
    DuneVariantKind variant = DuneVariantKind::Plain;
    WhenModalOpens<CConfigDuneDlg>(w.Port(), [&](CConfigDuneDlg& dialog) {
        address = dialog.Record().N2Address;
        variant = dialog.Variant();
        dialog.reject();
    });
    w.CommandAction(kCmdParameters)->trigger();
    EXPECT_EQ(address, 248);
    EXPECT_EQ(variant, DuneVariantKind::N2);
}

TEST_F(MainWindowTest, TheNetworkedMeterPollsWithItsOwnReadAndOpensItsOwnDialog) {
    auto sim = std::make_shared<vantrel::sim::DuneNetSimulator>();
    sim->meter.energyRateFactor = 0.293071;  // KW: the meter reports the rate in it
    UseInstrument(sim);
    CVantrelDlg& w = Start();
    Select(Model::Dune);
    w.Page().SelectOption("ProtocolSelect", kNetOption);
    w.OnPollButton();
    EXPECT_EQ(Element("vertext"), "01.003");
    EXPECT_EQ(Element("EnergyRateUnits"), "KW");
    EXPECT_EQ(Element("Temperature1"), QString::fromUtf8("140.00 \u00B0 F"));
    EXPECT_NE(Sent().find("diag\r"), std::string::npos);
    for (const auto& box : messages.boxes) ADD_FAILURE() << box.text.toStdString();

    QString title;
    WhenModalOpens<CConfigDuneNetDlg>(w.Port(), [&](CConfigDuneNetDlg& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    w.CommandAction(kCmdParameters)->trigger();
    EXPECT_EQ(title, "Vantrel Dune BN/MB Parameters");
    EXPECT_FALSE(w.IsBusy());
}

}  // namespace
