// The Fern's parameter dialog against its simulator: the factory view, the
// sensor found by material and model, the filter list, and Sends that keep
// what the instrument holds where the controls show nothing new.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "DialogBench.h"
#include "dialogs/CConfigFernDlg.h"
#include "sim/models/FernSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::FernSimulator>;
using Dlg = CConfigFernDlg;

struct FernDialogTest : DialogTestBase<CConfigFernDlg, vantrel::sim::FernSimulator> {};

// With no reply, the dialog shows its factory view: PVC, model row 0, its K factor and offset,
// gpm, a 0 to 10000 range and filter row 5.
TEST_F(FernDialogTest, WithTheInstrumentOffItShowsTheFactoryValues) {
    bench.instrument->faults.silent = true;
    OpenDialog();
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kCommError});
    EXPECT_TRUE(dialog->IsChecked(Dlg::kPvcId));
    EXPECT_TRUE(dialog->IsShown(Dlg::kModelListId));
    EXPECT_EQ(dialog->SelectedRow(Dlg::kModelListId), 0);
    EXPECT_EQ(dialog->Text(1035), "0.413000");
    EXPECT_EQ(dialog->Text(1036), "0.349600");
    EXPECT_EQ(dialog->Text(Dlg::kUnitsId), "gpm");
    EXPECT_EQ(dialog->Text(Dlg::kRate4mAId), "0");
    EXPECT_EQ(dialog->Text(Dlg::kRate20mAId), "10000");
    EXPECT_EQ(dialog->SelectedRow(Dlg::kFilterId), 5);
}

// 0.62 is about 1% from PVDF row 2's 0.6266, within five percent, so that row is found. 1.0 and
// 0.0 fit no model, so Other is checked and the list hidden.
TEST_F(FernDialogTest, TheSensorIsFoundByMaterialAndModelWithinFivePercent) {
    struct Case {
        float k;
        float offset;
        int checked;
        int row;  // -1: list hidden
    };
    const Case cases[] = {
        {0.6266f, 0.0314f, Dlg::kPvdfId, 2},
        {0.62f, 0.031f, Dlg::kPvdfId, 2},
        {0.5735f, 0.2638f, Dlg::kPvcId, 1},
        {1.0f, 0.0f, Dlg::kOtherId, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        bench.instrument->kFactor = c.k;
        bench.instrument->offset = c.offset;
        OpenDialog();
        for (const int id : {int{Dlg::kPvcId}, int{Dlg::kPvdfId}, int{Dlg::kOtherId}})
            EXPECT_EQ(dialog->IsChecked(id), id == c.checked) << id;
        EXPECT_EQ(dialog->IsShown(Dlg::kModelListId), c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(dialog->SelectedRow(Dlg::kModelListId), c.row);
        }
    }
}

// Choosing PVDF keeps PVC's K factor until a row is picked, while clicking PVC applies its row 2
// at once. Other hides the model list.
TEST_F(FernDialogTest, PvdfWaitsForARowWhilePvcTakesItsRowAtOnce) {
    OpenDialog();
    Choose(Dlg::kModelListId, 2);
    ASSERT_EQ(dialog->Text(1035), "0.613400");
    Click(Dlg::kPvdfId);
    EXPECT_EQ(dialog->Text(1035), "0.613400");
    Choose(Dlg::kModelListId, 2);
    EXPECT_EQ(dialog->Text(1035), "0.626600");
    Click(Dlg::kPvcId);
    EXPECT_EQ(dialog->Text(1035), "0.613400");
    Click(Dlg::kOtherId);
    EXPECT_FALSE(dialog->IsShown(Dlg::kModelListId));
}

// A coefficient that matches no row is shown as held text and sent back unchanged. Choosing a row
// sends that row's value instead, so row 2 sends 4 and row 9 sends 18.
TEST_F(FernDialogTest, FilterRowsAndAnUnchangedRange) {
    struct Case {
        float instrumentFilter;
        int chosenRow;  // -1: left as shown
        int shownRow;
        const char* held;  // what the list shows with no row selected
        const char* sent;
    };
    const Case cases[] = {
        // No row fits: shown as what it is, and the instrument keeps its
        // own coefficient (7 is not row 3, which would send 6).
        {7, -1, -1, "7 (not in the list)", "n=7.000000\r"},
        {7, 2, -1, "7 (not in the list)", "n=4.000000\r"},
        {10, 9, 5, "", "n=18.00000\r"},
        {20, -1, -1, "20 (not in the list)", "n=20.00000\r"},
        {-4, -1, -1, "-4 (not in the list)", "n=-4.00000\r"},
        {6.5, -1, -1, "6.5 (not in the list)", "n=6.500000\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrumentFilter);
        bench.instrument->filterCoefficient = c.instrumentFilter;
        bench.instrument->rate4mA = 2.5f;
        bench.instrument->rate20mA = 1234.5f;
        bench.instrument->rateFactor = 3.785412f;
        OpenDialog();
        EXPECT_EQ(dialog->SelectedRow(Dlg::kFilterId), c.shownRow);
        EXPECT_EQ(dialog->HeldText(Dlg::kFilterId), c.held);
        EXPECT_EQ(dialog->Text(Dlg::kUnit20mAId), "l/min");
        EXPECT_EQ(dialog->Text(Dlg::kRate4mAId), "2.5");
        if (c.chosenRow >= 0) Choose(Dlg::kFilterId, c.chosenRow);
        Click(Dlg::kSendId);
        // The range and factor are written back as read, each number in eight characters, such as
        // 2.500000, 1234.500 and -4.00000.
        EXPECT_NE(Written().find("l=2.500000\rh=1234.500\r"), std::string::npos) << Written();
        EXPECT_NE(Written().find(c.sent), std::string::npos) << Written();
        EXPECT_NE(Written().find("m=3.785412\r"), std::string::npos);
        bench.messages.boxes.clear();
    }
}

// A rate factor that matches no unit leaves the list unselected and the unit labels empty. Send
// keeps the factor, and choosing row 3 writes that unit's factor instead.
TEST_F(FernDialogTest, AFactorNoUnitHasIsShownAsItIsAndKept) {
    const std::pair<float, const char*> cases[] = {
        {-1.0f, "factor -1 (not in the list)"},
        {0.0f, "factor 0 (not in the list)"},
        {2.0f, "factor 2 (not in the list)"},
    };
    for (const auto& [factor, held] : cases) {
        SCOPED_TRACE(factor);
        bench.instrument->rateFactor = factor;
        OpenDialog();
        EXPECT_EQ(dialog->SelectedRow(Dlg::kUnitsId), -1);
        EXPECT_EQ(dialog->HeldText(Dlg::kUnitsId), held);
        EXPECT_EQ(dialog->Text(Dlg::kUnit4mAId), "") << "no unit to name";
        Click(Dlg::kSendId);
        EXPECT_EQ(bench.instrument->rateFactor, factor);
        Choose(Dlg::kUnitsId, 3);
        EXPECT_EQ(dialog->Text(Dlg::kUnit20mAId), "l/min");
        Click(Dlg::kSendId);
        EXPECT_NE(Written().find("m=3.785412\r"), std::string::npos) << Written();
        bench.messages.boxes.clear();
    }
}

}  // namespace
