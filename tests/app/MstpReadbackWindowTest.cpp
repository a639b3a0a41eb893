// The Dune page's MS/TP ReadBack link: the check dialog opens with the busy
// flag held, so neither the timer's poll nor one pumped from inside a read
// gets onto the line, and no poll follows when it closes.
#include "AppTestSupport.h"
#include "dialogs/CDuneBNMstpRxDlg.h"
#include "netproto/MsTpReadProperty.h"
#include "sim/InstrumentFactory.h"

using namespace apptest;

namespace {


TEST_F(MainWindowTest, MstpReadbackHoldsTheBusyFlagAndNoPollFollows) {
    UseInstrument(vantrel::sim::MakeInstrument(Model::Dune, "B"));
    CVantrelDlg& w = Start();
    Select(Model::Dune);
    w.Page().SelectOption("ProtocolSelect", kBacnetOption);
    CheckAutoPoll(true);
    traffic.clear();

    bool busyWhileOpen = false;
    int rows = 0;
    std::size_t sentByTicks = 0;
    onFirstReply = [&] {
        // A tick pumped from inside the readback's first read.
        const std::size_t before = Sent().size();
        w.OnTimer();
        sentByTicks += Sent().size() - before;
    };
    WhenModalOpens<CDuneBNMstpRxDlg>(w.Port(), [&](CDuneBNMstpRxDlg& dialog) {
        busyWhileOpen = w.IsBusy();
        dialog.Retrieve();
        rows = dialog.RowCount(CDuneBNMstpRxDlg::kObjectListId);
        const std::size_t before = Sent().size();
        w.OnTimer();
        sentByTicks += Sent().size() - before;
        dialog.Exit();
    });
    w.Page().ClickElement("ButtonReadBackMSTP");
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_EQ(rows, 23);
    EXPECT_EQ(sentByTicks, 0u);
    EXPECT_FALSE(w.IsBusy());
    // The readback's 67 requests and nothing else.
    EXPECT_EQ(Sent().size(), 67 * vantrel::netproto::kMsTpRequestLength);
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
