// The exchange-aware dialog base: a close asked for from inside a read waits
// for the exchange to end, the registered controls are greyed meanwhile, and
// the periodic tick never starts an exchange over a running one.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "DialogBench.h"
#include "dialogs/CExchangeDialog.h"
#include "sim/models/AlderSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::AlderSimulator>;
// The id the button is registered under, used to check its greying.
constexpr int kTalkId = 1032;

// A dialog that reads the instrument once per Talk and once per tick.
class TalkingDialog : public CExchangeDialog {
public:
    // Registers the Talk button and asks the base class to disable it while any exchange runs.
    explicit TalkingDialog(MainWindowLink& main) : CExchangeDialog(main, nullptr) {
        Add(kTalkId, new QPushButton(QStringLiteral("Talk"), this));
        GreyDuringExchanges(kTalkId);
    }

    // The Operation lives for the whole call. The guard marks the port as in an exchange from the
    // write until the reply has been stored, and is released before the Operation ends.
    void Talk() {
        Operation operation(*this);
        CSerialPort& port = *Main().MakeDriverContext().port;
        CSerialPort::ExchangeGuard guard(port);
        port.Write("v\r");
        std::string reply;
        port.Read(reply, 1024, 2);
        replies.push_back(reply);
    }

    using CExchangeDialog::OnTickDue;
    using CExchangeDialog::StartTick;

    std::vector<std::string> replies;
    int ticks = 0;

protected:
    // Counts the tick before talking, so a skipped tick leaves both the count and the sent bytes
    // unchanged.
    void Tick() override {
        ++ticks;
        Talk();
    }
};

// The dialog is declared after the bench because its initializer uses bench.main; reordering them
// would use a bench not yet built.
struct ExchangeDialogTest : ::testing::Test {
    Bench bench;
    TalkingDialog dialog{bench.main};

    ExchangeDialogTest() { dialog.show(); }
};

// Each case asks for a close from inside the read. The dialog must stay visible with Talk greyed
// until the reply is complete, then close as Accepted with Talk enabled and the port released.
TEST_F(ExchangeDialogTest, CloseAskedForDuringAReadWaitsForTheExchangeToEnd) {
    struct Case {
        const char* how;
        std::function<void(TalkingDialog&)> close;
    } cases[] = {
        {"close box", [](TalkingDialog& d) { QCoreApplication::postEvent(&d, new QCloseEvent); }},
        {"Escape (reject)", [](TalkingDialog& d) { d.reject(); }},
        {"Exit", [](TalkingDialog& d) { d.Exit(); }},
    };
    for (const auto& c : cases) {
        // show is called again because the previous case closed the dialog.
        dialog.show();
        dialog.replies.clear();
        bool visibleAfterAsking = false;
        bool greyedDuringRead = false;
        bool asked = false;
        // onSend fires once the port is written, so the close request lands mid-exchange. The
        // asked flag keeps it to the first write, and processEvents delivers a posted close event.
        bench.onSend = [&] {
            if (asked) return;
            asked = true;
            c.close(dialog);
            QCoreApplication::processEvents();
            visibleAfterAsking = dialog.isVisible();
            greyedDuringRead = !dialog.IsEnabled(kTalkId);
        };
        dialog.Talk();
        bench.onSend = nullptr;
        EXPECT_TRUE(asked) << c.how;
        EXPECT_TRUE(visibleAfterAsking) << c.how;
        EXPECT_TRUE(greyedDuringRead) << c.how;
        ASSERT_EQ(dialog.replies.size(), 1u) << c.how;
        EXPECT_NE(dialog.replies[0].find("k="), std::string::npos) << c.how;  // read whole
        EXPECT_FALSE(dialog.isVisible()) << c.how;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.how;
        EXPECT_TRUE(dialog.IsEnabled(kTalkId)) << c.how;
        EXPECT_FALSE(bench.port.InExchange()) << c.how;
    }
}

// With no exchange running, a reject hides the dialog immediately and sends nothing.
TEST_F(ExchangeDialogTest, CloseWithNoExchangeRunningIsAtOnce) {
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(bench.sent, "");
}

// A tick is skipped while any guard holds the port, whether another caller's or the dialog's own
// read. Once the port is free, the next tick runs and sends a second v.
TEST_F(ExchangeDialogTest, TickSkipsWhileAnyExchangeRunsAndRunsAfter) {
    // Another exchange on the port: the main window's poll, say.
    {
        CSerialPort::ExchangeGuard someoneElse(bench.port);
        dialog.OnTickDue();
        EXPECT_EQ(dialog.ticks, 0);
    }
    // A tick pumped from inside the dialog's own read.
    bool tickedInside = false;
    bench.onSend = [&] {
        if (tickedInside) return;
        tickedInside = true;
        dialog.OnTickDue();
    };
    dialog.Talk();
    bench.onSend = nullptr;
    EXPECT_TRUE(tickedInside);
    EXPECT_EQ(dialog.ticks, 0);
    EXPECT_EQ(bench.sent, "v\r");

    dialog.OnTickDue();
    EXPECT_EQ(dialog.ticks, 1);
    EXPECT_EQ(bench.sent, "v\rv\r");
}

// The 1 ms timer must tick twice within 5 seconds. After Exit, the count must not grow over a
// further 20 ms.
TEST_F(ExchangeDialogTest, TimerTicksUntilTheDialogCloses) {
    dialog.StartTick(std::chrono::milliseconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ticks >= 2; }, 5000));
    dialog.Exit();
    EXPECT_FALSE(dialog.IsTicking());
    const int ticks = dialog.ticks;
    QTest::qWait(20);
    EXPECT_EQ(dialog.ticks, ticks);
}

}  // namespace
