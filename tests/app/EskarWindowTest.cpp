// The Eskar page in the main window: the poll follows the device-type list,
// Parameters opens that kind's dialog with "Adjusting Parameters." in pane
// 0, and Clear Totals reads the sensor first and says when it cannot.
#include <QDialog>

#include "AppTestSupport.h"
#include "app/MenuCommands.h"
#include "sim/models/EskarSimulators.h"

using namespace apptest;

namespace {

// Starts the window on the Eskar page with the given instrument on the line and the device-type
// list set to listRow. The recorded traffic is then cleared, so Sent() holds only what the test's
// own later steps put on the line, not the page's setup.
struct EskarWindowTest : MainWindowTest {
    CVantrelDlg& StartOnEskar(std::shared_ptr<vantrel::sim::Instrument> instrument, int listRow) {
        UseInstrument(std::move(instrument));
        CVantrelDlg& w = Start();
        Select(Model::Eskar);
        w.Page().SelectOption(QStringLiteral("ProtocolSelect"), listRow);
        traffic.clear();
        return w;
    }
};

// Each list row is paired with the simulator of its kind, and the dialog is known by its
// meta-object class name. Pane 0 is read inside the callback, while the dialog is still modal, and
// reject() then lets the trigger return.
TEST_F(EskarWindowTest, ParametersOpensTheDialogOfTheChosenKind) {
    struct Case {
        int listRow;
        std::shared_ptr<vantrel::sim::Instrument> instrument;
        const char* dialogClass;
    } cases[] = {
        {0, std::make_shared<vantrel::sim::EskarSensorSimulator>(), "CConfigWirelessDlg"},
        {1, std::make_shared<vantrel::sim::EskarReceiverSimulator>(), "CConfigWReceiverDlg"},
        {2, std::make_shared<vantrel::sim::EskarFreqReceiverSimulator>(),
         "CConfigWReceiverFreqDlg"},
    };
    for (const auto& c : cases) {
        CVantrelDlg& w = StartOnEskar(c.instrument, c.listRow);
        QString dialogClass;
        QString pane0WhileOpen;
        WhenModalOpens<QDialog>(w.Port(), [&](QDialog& dialog) {
            dialogClass = dialog.metaObject()->className();
            pane0WhileOpen = w.StatusText(0);
            dialog.reject();
        });
        w.CommandAction(kCmdParameters)->trigger();
        EXPECT_EQ(dialogClass, c.dialogClass);
        EXPECT_EQ(pane0WhileOpen, "Adjusting Parameters.");
        // gtest evaluates the streamed message only when the expectation fails, that is only when
        // a box exists, so indexing boxes[0] here is reached only with at least one box.
        EXPECT_TRUE(messages.boxes.empty()) << messages.boxes[0].text.toStdString();
    }
}

// With no flow, the page shows the total: the expected text is 1234.5 times 0.1336806 in two
// decimals, so 165.0287 shows as "165.03", under "Cubic Feet" for the units byte set here.
TEST_F(EskarWindowTest, PulseReceiverTotalInCubicFeet) {
    auto receiver = std::make_shared<vantrel::sim::EskarReceiverSimulator>();
    receiver->unitsByte = 0x2F;
    receiver->flowGpm = 0;
    CVantrelDlg& w = StartOnEskar(receiver, 1);
    w.Page().ClickElement("ButtonPoll");
    EXPECT_EQ(w.Page().ElementText("ValueUnits"), "Cubic Feet");
    EXPECT_EQ(w.Page().ElementText("ValueScaler"), QString::number(1234.5 * 0.1336806, 'f', 2));
    EXPECT_EQ(w.Page().ElementText("ValueTitle"), "VolumeTotal");
    EXPECT_EQ(Element("vertext"), "1.05a");
}

// First run, answered Yes: the read (V) must go out before the clear (R). ignoredWrites staying 0
// shows the simulator took the clear as keyed. Second run, with the sensor silent: the failed read
// keeps R off the line and adds a second box.
TEST_F(EskarWindowTest, ClearTotalsReadsTheSensorFirstAndReportsAFailure) {
    auto sensor = std::make_shared<vantrel::sim::EskarSensorSimulator>();
    CVantrelDlg& w = StartOnEskar(sensor, 0);
    messages.answers = {IDYES};
    w.OnClearTotals();
    const std::string sent = Sent();
    ASSERT_NE(sent.find("V\r"), std::string::npos);
    EXPECT_LT(sent.find("V\r"), sent.find("R\r"));
    EXPECT_EQ(sensor->ignoredWrites, 0) << "the clear carried the key";
    // Only the Yes/No question was shown; no error followed it.
    ASSERT_EQ(messages.boxes.size(), 1u);  // the question only

    sensor->faults.silent = true;
    messages.boxes.clear();
    messages.answers = {IDYES};
    traffic.clear();
    w.OnClearTotals();
    EXPECT_EQ(Sent().find("R\r"), std::string::npos);
    ASSERT_GE(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].text, "Comm Error");
    EXPECT_EQ(messages.boxes[1].caption, "");
}

// Demo mode needs no instrument. The rows are polled in the order 2, 1, 0, so each poll must
// switch away from the kind polled before, and the title and version follow the row.
TEST_F(EskarWindowTest, DemoModePollsTheKindChosenOnThePage) {
    MainWindowEnvironment env = Environment();
    env.demo = true;
    CVantrelDlg& w = Start(env);
    Select(Model::Eskar);
    const struct {
        int option;
        const char* title;
        const char* version;
    } steps[] = {
        {2, "Output Frequency", "1.02"}, {1, "VolumeTotal", "1.05a"}, {0, "VolumeTotal", "1.13"}};
    for (const auto& step : steps) {
        w.Page().SelectOption("ProtocolSelect", step.option);
        w.Page().ClickElement("ButtonPoll");
        EXPECT_EQ(w.Page().ElementText("ValueTitle"), step.title) << step.option;
        EXPECT_EQ(Element("vertext"), step.version) << step.option;
    }
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
