// The Grove's and the Grove Battery's pages in the main window: the B row
// and direction line follow the variant the instrument reports, the
// Battery's units by row, and Clear Totals for both.
#include <gtest/gtest.h>

#include <QDialog>

#include "AppTestSupport.h"
#include "sim/models/GroveBatterySimulator.h"
#include "sim/models/GroveSimulator.h"

namespace {

using apptest::MainWindowTest;
using vantrel::sim::GroveBatterySimulator;
using vantrel::sim::GroveSimulator;

// The simulator built with 4 reports a bidirectional module, with a direction line and a B row in
// gallons. The one built with 1 reports the analog module, so the B row has to be emptied and not
// left from the first poll.
TEST_F(MainWindowTest, GroveUnidirectionalAfterBidirectionalEmptiesTheBRow) {
    CVantrelDlg& w = Start();
    UseInstrument(std::make_shared<GroveSimulator>(4));
    Select(Model::Grove);
    w.OnPollButton();
    EXPECT_EQ(Element("DeviceCode"), "Module: grove bidi spo");
    EXPECT_EQ(Element("DirectionIndicator"), "Flow is in the A direction");
    EXPECT_EQ(Element("FlowTotalDescriptionB"), "Flow Total B");
    EXPECT_EQ(Element("FlowTotalUnitsB"), "gallons");
    EXPECT_NE(Element("FlowTotalB"), "");

    // Another instrument on the line, as after a change of cables.
    UseInstrument(std::make_shared<GroveSimulator>(1));
    // The model is picked again after the simulator is swapped. After the poll, the B row, the
    // direction line and the B units must read empty, while the A row keeps a total in gallons.
    Select(Model::Grove);
    w.OnPollButton();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(Element("DeviceCode"), "Module: grove analog");
    for (const char* id :
         {"DirectionIndicator", "FlowTotalDescriptionB", "FlowTotalB", "FlowTotalUnitsB"})
        EXPECT_EQ(Element(id), "") << id;
    EXPECT_NE(Element("FlowTotalA"), "---");
    EXPECT_EQ(Element("FlowTotalUnitsA"), "gallons");
}

// Rate row 2 and total row 3 show on the page as "l/min" and "liters".
TEST_F(MainWindowTest, GroveBatteryShowsItsUnitsByRow) {
    CVantrelDlg& w = Start();
    auto battery = std::make_shared<GroveBatterySimulator>();
    battery->rateUnitRow = 2;
    battery->totalUnitRow = 3;
    UseInstrument(battery);
    Select(Model::GroveBattery);
    traffic.clear();
    w.OnPollButton();
    EXPECT_TRUE(messages.boxes.empty());
    // An exact match: the poll is the single "$~" command ended by CR LF, and nothing else is
    // sent.
    EXPECT_EQ(Sent(), "$~\r\n");
    EXPECT_EQ(Element("FlowRateUnits"), "l/min");
    EXPECT_EQ(Element("FlowTotalUnits"), "liters");
    EXPECT_EQ(Element("vertext"), "1.02");
}

// Each model's clear must be the very first thing sent, followed directly by its poll.
// rfind(prefix, 0) == 0 is a starts-with test. One Yes answer per case gives one question box
// each, so two boxes in all, and none of them an error.
TEST_F(MainWindowTest, ClearTotalsSendsEachGrovesClearBeforeThePoll) {
    struct Case {
        Model model;
        std::shared_ptr<vantrel::sim::Instrument> instrument;
        const char* clear;
        const char* poll;
    };
    const Case cases[] = {
        {Model::Grove, std::make_shared<GroveSimulator>(3), "r\r", "v\r"},
        {Model::GroveBattery, std::make_shared<GroveBatterySimulator>(), "$r\r\n", "$~\r\n"},
    };
    CVantrelDlg& w = Start();
    for (const Case& c : cases) {
        UseInstrument(c.instrument);
        Select(c.model);
        traffic.clear();
        messages.answers = {IDYES};
        w.OnClearTotals();
        EXPECT_EQ(Sent().rfind(std::string(c.clear) + c.poll, 0), 0u) << Sent();
    }
    EXPECT_EQ(messages.boxes.size(), 2u);
}

}  // namespace

namespace {

// Parameters is reached through the page's own button. The traffic is captured while the dialog is
// open, and it must begin with the model's version read. This shows the dialog reads the
// instrument before it is shown.
TEST_F(MainWindowTest, ParametersOpensEachGrovesDialogReadFromTheInstrument) {
    struct Case {
        Model model;
        std::shared_ptr<vantrel::sim::Instrument> instrument;
        const char* dialogClass;
        const char* firstRead;
    };
    const Case cases[] = {
        {Model::Grove, std::make_shared<GroveSimulator>(2), "CConfigGroveDlg", "v\r"},
        {Model::GroveBattery, std::make_shared<GroveBatterySimulator>(), "CConfigGroveBatteryDlg",
         "$v\r\n"},
    };
    CVantrelDlg& w = Start();
    for (const Case& c : cases) {
        UseInstrument(c.instrument);
        Select(c.model);
        traffic.clear();
        QString dialogClass;
        std::string sentWhileOpen;
        apptest::WhenModalOpens<QDialog>(w.Port(), [&](QDialog& dialog) {
            dialogClass = dialog.metaObject()->className();
            sentWhileOpen = Sent();
            dialog.reject();
        });
        w.Page().ClickElement("ButtonParameters");
        EXPECT_EQ(dialogClass, c.dialogClass);
        EXPECT_EQ(sentWhileOpen.rfind(c.firstRead, 0), 0u) << sentWhileOpen;
    }
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace

namespace {

// Both Groves are served in demo mode with no UseInstrument call. The Grove demo reports the
// bidirectional module with its B row, and the Battery demo reports gallons and version 1.02.
TEST_F(MainWindowTest, DemoModeServesBothGroves) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    CVantrelDlg& w = Start(env);
    Select(Model::Grove);
    w.OnPollButton();
    EXPECT_EQ(Element("DeviceCode"), "Module: grove bidi spo");
    EXPECT_EQ(Element("FlowTotalDescriptionB"), "Flow Total B");
    Select(Model::GroveBattery);
    w.OnPollButton();
    EXPECT_EQ(Element("FlowTotalUnits"), "gallons");
    EXPECT_EQ(Element("vertext"), "1.02");
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
