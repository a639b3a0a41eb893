// Demo mode follows the variant chosen on the page: another variant is
// another simulated instrument, and the switch waits for a running exchange.
#include "tests/app/AppTestSupport.h"

namespace {

using apptest::FixedReply;
using apptest::MainWindowTest;
using vantrel::sim::Instrument;

// Stand-in simulators for two of the Dune's variants; each answers "v" with
// its own name. LonWorks has none.
constexpr vantrel::sim::SimulatorEntry kDuneVariants[] = {
    {Model::Dune, "V",
     [] { return std::shared_ptr<Instrument>(std::make_shared<FixedReply>("VT")); }},
    {Model::Dune, "N",
     [] { return std::shared_ptr<Instrument>(std::make_shared<FixedReply>("N2")); }},
};

class DemoVariantTest : public MainWindowTest {
protected:
    vantrel::sim::ScopedSimulatorTable table{kDuneVariants};

    CVantrelDlg& StartDemo() {
        MainWindowEnvironment env = Environment();
        env.demo = true;
        return Start(env);
    }
    // What the instrument on the open line answers to "v".
    std::string Answer() {
        std::string reply;
        EXPECT_EQ(window->Port().Write("v\r"), 0);
        EXPECT_EQ(window->Port().Read(reply, 64, 0), 0);
        return reply;
    }
};

TEST_F(DemoVariantTest, TheSimulatorFollowsThePagesVariant) {
    CVantrelDlg& w = StartDemo();
    Select(Model::Dune);
    // The page starts at its first variant.
    EXPECT_EQ(Answer(), "VT");
    const struct {
        int option;
        const char* answer;
    } steps[] = {{1, "N2"}, {2, ""}, {0, "VT"}};
    for (const auto& step : steps) {
        w.Page().SelectOption("ProtocolSelect", step.option);
        EXPECT_EQ(Answer(), step.answer) << step.option;
        EXPECT_TRUE(w.IsOnline());
    }
    // Another model takes its own simulator (none in this table: silence).
    Select(Model::Alder);
    EXPECT_EQ(Answer(), "");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(DemoVariantTest, AChoiceDuringAnExchangeSwitchesWhenItEnds) {
    CVantrelDlg& w = StartDemo();
    Select(Model::Dune);
    {
        CSerialPort::ExchangeGuard exchange(w.Port());
        w.Page().SelectOption("ProtocolSelect", 1);
        // The port is not re-opened under the exchange: still the first variant.
        EXPECT_TRUE(w.Port().IsOpen());
        EXPECT_EQ(Answer(), "VT");
    }
    w.OnTimer();  // the end of a window action runs what waited
    EXPECT_EQ(Answer(), "N2");
}

TEST_F(DemoVariantTest, OutsideDemoModeTheChoiceTouchesNoPort) {
    CVantrelDlg& w = Start();
    Select(Model::Dune);
    const auto opens = opener->opened.size();
    w.Page().SelectOption("ProtocolSelect", 1);
    EXPECT_EQ(opener->opened.size(), opens);
}

}  // namespace
