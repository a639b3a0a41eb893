// The Grove's parameter dialog against its simulator: the controls of each
// variant, the output-mode radios, the display list refilled per variant,
// the total-units prompt (Cancel reverts, OK clears first), and values that
// go out as the instrument holds them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "DialogBench.h"
#include "dialogs/CConfigGroveDlg.h"
#include "sim/models/GroveSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::GroveSimulator>;
using D = CConfigGroveDlg;

// Has the same helpers as the battery fixture, except that OpenDialog also sets the variant first,
// because the dialog reads the variant when it opens.
struct GroveDialogTest : ::testing::Test {
    Bench bench;
    std::unique_ptr<D> dialog;

    void OpenDialog(int variant) {
        bench.instrument->variant = variant;
        dialog = std::make_unique<D>(bench.main, "Idle", "Online");
        Bench::Open(*dialog);
        // A failed ASSERT here returns only from OpenDialog, not from the test that called it.
        ASSERT_TRUE(bench.messages.boxes.empty());
        bench.sent.clear();
    }
    void Click(int id) { dialog->ControlAs<QAbstractButton>(id)->click(); }
    void Choose(int listId, int row) {
        auto* list = dialog->ControlAs<QComboBox>(listId);
        list->setCurrentIndex(row);
        emit list->activated(row);
    }
    void Send() { Click(CParameterDialogBase::kSendId); }
};

TEST_F(GroveDialogTest, EachVariantShowsItsOwnControls) {
    // The flags tell which groups of controls a variant must show, and modes is the display list's
    // row count.
    struct Case {
        int variant;
        bool analog, pulse, radios, labels;
        int modes;
    };
    // Variants 1 and 3 are analog, 2 and 4 pulse; only 4 has the output-mode radios, and 3 and 4
    // have the direction labels and the five-row display list.
    const Case cases[] = {
        {0, false, false, false, false, 3}, {1, true, false, false, false, 3},
        {2, false, true, false, false, 3},  {3, true, false, false, true, 5},
        {4, false, true, true, true, 5},
    };
    for (const Case& c : cases) {
        // Reset for each case because output mode 2, raw pulse, hides the pulse controls that the
        // variant 4 case expects to be shown.
        bench.instrument->outputMode = 0;
        OpenDialog(c.variant);
        for (int id : {D::kHighLabelId, D::kLowLabelId, D::kRate20mAId, D::kRate4mAId,
                       D::kHighUnitId, D::kLowUnitId})
            EXPECT_EQ(dialog->IsShown(id), c.analog) << c.variant << " " << id;
        for (int id : {D::kPulseLabelId, D::kPulseVolumeId, D::kPulseUnitId, D::kPulseWidthLabelId,
                       D::kPulseWidthId})
            EXPECT_EQ(dialog->IsShown(id), c.pulse) << c.variant << " " << id;
        for (int id : {D::kDualPulseId, D::kPulseDirectionId, D::kRawPulseId})
            EXPECT_EQ(dialog->IsShown(id), c.radios) << c.variant << " " << id;
        for (int id : {D::kLabelALabelId, D::kLabelAId, D::kLabelBLabelId, D::kLabelBId})
            EXPECT_EQ(dialog->IsShown(id), c.labels) << c.variant << " " << id;
        // The K factor, rate units, total units and display mode controls show in every variant.
        for (int id : {int{CParameterDialogBase::kKFactorId}, int{D::kRateUnitsId},
                       int{D::kTotalUnitsId}, int{D::kDisplayModeId}})
            EXPECT_TRUE(dialog->IsShown(id)) << c.variant << " " << id;
        EXPECT_EQ(dialog->RowCount(D::kDisplayModeId), c.modes) << c.variant;
        EXPECT_EQ(dialog->SelectedRow(D::kDisplayModeId), 0) << c.variant;
    }
}

TEST_F(GroveDialogTest, RawPulseHidesThePulseControlsUntilAnotherModeIsClicked) {
    // Output mode 2 selects the raw pulse radio.
    bench.instrument->outputMode = 2;
    OpenDialog(4);
    EXPECT_TRUE(dialog->IsChecked(D::kRawPulseId));
    EXPECT_FALSE(dialog->IsChecked(D::kDualPulseId));
    EXPECT_TRUE(dialog->IsShown(D::kLabelAId));
    EXPECT_EQ(dialog->RowCount(D::kDisplayModeId), 5);
    EXPECT_FALSE(dialog->IsShown(D::kPulseVolumeId));
    EXPECT_FALSE(dialog->IsShown(D::kPulseWidthId));
    // Each radio click decides the pulse controls again: the direction radio shows them, raw hides
    // them, and dual shows them once more.
    Click(D::kPulseDirectionId);
    EXPECT_TRUE(dialog->IsShown(D::kPulseVolumeId));
    EXPECT_TRUE(dialog->IsShown(D::kPulseWidthLabelId));
    Click(D::kRawPulseId);
    EXPECT_FALSE(dialog->IsShown(D::kPulseUnitId));
    Click(D::kDualPulseId);
    EXPECT_TRUE(dialog->IsShown(D::kPulseUnitId));
}

TEST_F(GroveDialogTest, AnalogUnitLabelsFollowTheRateUnitsList) {
    // A rate factor of 3.785412 selects the l/min row, so both analog unit labels read l/min;
    // choosing row 7 turns both into ft3/hr.
    bench.instrument->rateFactor = 3.785412f;
    OpenDialog(1);
    EXPECT_EQ(dialog->Text(D::kHighUnitId), "l/min");
    EXPECT_EQ(dialog->Text(D::kLowUnitId), "l/min");
    Choose(D::kRateUnitsId, 7);
    EXPECT_EQ(dialog->Text(D::kHighUnitId), "ft3/hr");
    EXPECT_EQ(dialog->Text(D::kLowUnitId), "ft3/hr");
}

TEST_F(GroveDialogTest, CancelAtTheTotalUnitsPromptSendsNothingAndReverts) {
    OpenDialog(2);
    // The typed K factor survives Cancel, shown in six-decimal form, while only the total units
    // row reverts to 0.
    dialog->SetText(CParameterDialogBase::kKFactorId, "3.5");
    Choose(D::kTotalUnitsId, 1);  // liters
    bench.messages.answers.push_back(IDCANCEL);
    Send();
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].caption, "Flow Total Units Changed");
    // The prompt offers OK and Cancel; Cancel ends Send with no traffic and the status at Idle.
    EXPECT_EQ(bench.messages.boxes[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(bench.sent, "");
    EXPECT_EQ(dialog->SelectedRow(D::kTotalUnitsId), 0);
    EXPECT_EQ(dialog->Text(CParameterDialogBase::kKFactorId), "3.500000");
    EXPECT_EQ(dialog->StatusText(0), "Idle");
}

TEST_F(GroveDialogTest, OkAtTheTotalUnitsPromptClearsTheTotalsFirst) {
    OpenDialog(2);
    Choose(D::kTotalUnitsId, 1);
    bench.messages.answers.push_back(IDOK);
    Send();
    // The traffic starts with r\r and then \rk=; the later Send starts directly with \rk=, so only
    // the prompt adds the r. Row 1 sets a total factor of 3.785412.
    EXPECT_EQ(bench.sent.rfind("r\r\rk=", 0), 0u) << bench.sent;
    EXPECT_EQ(bench.instrument->totalFactor, 3.785412f);
    ASSERT_EQ(bench.messages.boxes.size(), 2u);
    EXPECT_EQ(bench.messages.boxes[1].text, kLoadComplete);
    EXPECT_EQ(bench.messages.boxes[1].caption, "Load Complete");
    // The new units are now the ones last read: no second prompt.
    bench.sent.clear();
    // After a Send confirmed with OK, the chosen units count as read, so the second Send adds only
    // the Load Complete box.
    Send();
    EXPECT_EQ(bench.messages.boxes.size(), 3u);
    EXPECT_EQ(bench.sent.rfind("\rk=", 0), 0u);
}

TEST_F(GroveDialogTest, ValuesWithoutARowOrWithDecimalsGoOutAsTheInstrumentHoldsThem) {
    // A display mode the unidirectional list does not have, a pulse width
    // beyond the list.
    bench.instrument->lcdMode = 4;
    // Mode 4 has no row in variant 2's three-row list and 5050 is past the width rows, so neither
    // list selects a row.
    bench.instrument->pulseWidth = 5050.0f;
    OpenDialog(2);
    EXPECT_EQ(dialog->RowCount(D::kDisplayModeId), 3);
    EXPECT_EQ(dialog->SelectedRow(D::kDisplayModeId), -1);
    EXPECT_EQ(dialog->SelectedRow(D::kPulseWidthId), -1);
    dialog->SetText(D::kPulseVolumeId, "2.75");
    Send();
    // The held mode goes out as 0004, not as the list's -1 index, and the width goes out with
    // three decimals; the typed 2.75 reaches the instrument.
    EXPECT_NE(bench.sent.find("d=0004\r"), std::string::npos) << bench.sent;
    EXPECT_EQ(bench.sent.find("d=-0001"), std::string::npos);
    EXPECT_NE(bench.sent.find("w=5050.000\r"), std::string::npos) << bench.sent;
    EXPECT_NE(bench.sent.find("x=2.750000\r"), std::string::npos) << bench.sent;
    EXPECT_FLOAT_EQ(bench.instrument->pulseVolume, 2.75f);
    EXPECT_EQ(bench.instrument->lcdMode, 4);
}

TEST_F(GroveDialogTest, UnchangedSendWritesBackWhatWasRead) {
    // No field is touched, so Send must write back exactly what was read.
    bench.instrument->pulseVolume = 0.5f;
    bench.instrument->labelA = "upstream";
    OpenDialog(4);
    Send();
    EXPECT_NE(bench.sent.find("x=0.500000\r"), std::string::npos) << bench.sent;
    EXPECT_NE(bench.sent.find("+a=upstream\r"), std::string::npos);
    EXPECT_FLOAT_EQ(bench.instrument->pulseVolume, 0.5f);
}

TEST_F(GroveDialogTest, ALabelWithAControlCharacterIsRefusedNotCut) {
    // A control character would end the command early; it used to be
    // dropped silently, sending another label than the one typed.
    OpenDialog(3);
    // The \r inside the label is refused with a message instead of being stripped, and the label
    // stays at the simulator's "a direction".
    dialog->SetText(D::kLabelAId, QStringLiteral("up\rstream"));
    Send();
    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text,
              "Invalid A Direction Label:\nA control character would end the label early");
    EXPECT_EQ(bench.sent, "");
    EXPECT_EQ(bench.instrument->labelA, "a direction");
}

TEST(GroveDialogShows, ValuesNoRowHasAsTheInstrumentHoldsThem) {
    struct Case {
        const char* what;
        int variant;
        std::function<void(vantrel::sim::GroveSimulator&)> apply;
        int id;
        QString shown;  // the field's text, or what a list shows without a row
    };
    // Unlisted list values show their number followed by "(not in the list)"; a pulse volume keeps
    // the digits it needs, so 12.3456789 shows as 12.34568; the held label's bytes must show as
    // the characters the QString literal gives.
    const Case cases[] = {
        {"pulse width 75", 2, [](auto& s) { s.pulseWidth = 75.0f; }, D::kPulseWidthId,
         "75 (not in the list)"},
        {"rate factor -1", 1, [](auto& s) { s.rateFactor = -1.0f; }, D::kRateUnitsId,
         "factor -1 (not in the list)"},
        {"total factor 0", 4, [](auto& s) { s.totalFactor = 0.0f; }, D::kTotalUnitsId,
         "factor 0 (not in the list)"},
        {"display mode 7", 4, [](auto& s) { s.lcdMode = 7; }, D::kDisplayModeId,
         "7 (not in the list)"},
        {"pulse volume 0.12345", 2, [](auto& s) { s.pulseVolume = 0.12345f; }, D::kPulseVolumeId,
         "0.12345"},
        {"pulse volume 12.3456789", 4, [](auto& s) { s.pulseVolume = 12.3456789f; },
         D::kPulseVolumeId, "12.34568"},
        {"a label of single bytes", 4, [](auto& s) { s.labelA = "\xE9t\xE9"; }, D::kLabelAId,
         QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
    };
    for (const Case& c : cases) {
        // A fresh bench and dialog for each case, so no held value set by an earlier case is read.
        Bench fresh;
        fresh.instrument->variant = c.variant;
        c.apply(*fresh.instrument);
        D shown(fresh.main, "Idle", "Online");
        Bench::Open(shown);
        ASSERT_TRUE(fresh.messages.boxes.empty()) << c.what;
        // ControlAs yields null when the control is not a combo box, which picks the branch: a
        // list must select no row and hold the text, a field must show it.
        if (shown.ControlAs<QComboBox>(c.id)) {
            EXPECT_EQ(shown.SelectedRow(c.id), -1) << c.what;
            EXPECT_EQ(shown.HeldText(c.id), c.shown) << c.what;
        } else {
            EXPECT_EQ(shown.Text(c.id), c.shown) << c.what;
        }
    }
}

TEST_F(GroveDialogTest, SendShowsSendingParametersFromItsFirstStep) {
    OpenDialog(2);
    Choose(D::kTotalUnitsId, 1);
    QString atThePrompt;
    // The status is recorded while the prompt's box is shown; Cancel then ends at Idle with
    // nothing sent.
    bench.messages.onShow = [&](const auto&) { atThePrompt = dialog->StatusText(0); };
    bench.messages.answers.push_back(IDCANCEL);
    Send();
    EXPECT_EQ(atThePrompt, "Sending Parameters");
    EXPECT_EQ(dialog->StatusText(0), "Idle");
    EXPECT_EQ(bench.sent, "");
}

TEST_F(GroveDialogTest, LabelFieldsTakeAnyKeyButNeverCloseTheDialogAndStopAt31) {
    OpenDialog(4);
    auto* label = dialog->ControlAs<QLineEdit>(D::kLabelAId);
    // At most 31 characters; keys a numeric field would refuse, such as a second '.', are taken
    // here.
    EXPECT_EQ(label->maxLength(), 31);
    label->setFocus();
    label->clear();
    QTest::keyClicks(label, "-.x.");
    EXPECT_EQ(label->text(), "-.x.");
    // Return, Enter and Escape in either label field must neither accept nor reject the dialog:
    // result stays 0, the dialog stays visible and nothing is sent.
    QTest::keyClick(label, Qt::Key_Return);
    QTest::keyClick(label, Qt::Key_Enter);
    QTest::keyClick(label, Qt::Key_Escape);
    QTest::keyClick(dialog->ControlAs<QLineEdit>(D::kLabelBId), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(bench.sent, "");
}

}  // namespace
