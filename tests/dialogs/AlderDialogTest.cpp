// The Alder's parameter dialog against its simulator: opening, the analog
// range check, unit conversions on Send, the status texts, closing.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <limits>

#include "DialogBench.h"
#include "dialogs/CConfigAlderDlg.h"
#include "dialogs/CSensorTypeGroup.h"
#include "sim/models/AlderSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::AlderSimulator>;
// This is the box text for a High Setting below the Low Setting; equal values pass the check.
const QString kRangeMessage =
    QStringLiteral("Invalid Analog Loop Settings:\nHigh Setting must be greater than Low Setting");

// OpenDialog clears the boxes and bytes that opening produced, so each test sees only its own
// traffic.
struct AlderDialogTest : ::testing::Test {
    Bench bench;
    std::unique_ptr<CConfigAlderDlg> dialog;

    void OpenDialog() {
        dialog = std::make_unique<CConfigAlderDlg>(bench.main, "Idle", "Online - COM1: @ 1200bps");
        Bench::Open(*dialog);
        bench.messages.boxes.clear();
        bench.sent.clear();
    }
    void Click(int id) { dialog->ControlAs<QPushButton>(id)->click(); }
    // These are the four buttons the tests click: 1033 sends, 1032 reads again, 1034 restores the
    // factory values and 1 closes. All four must be enabled whenever no exchange runs.
    bool ButtonsEnabled() const {
        for (int id : {1033, 1032, 1034, 1})
            if (!dialog->IsEnabled(id)) return false;
        return true;
    }
};

// A silent instrument gets two "v" attempts, which take 3000 ms of virtual time together, and then
// one Comm Error box. The factory values stay in the fields, and the status panes show the texts
// given to the constructor.
TEST_F(AlderDialogTest, OpeningWithTheInstrumentOffKeepsTheDefaultsAfterOneCommError) {
    bench.instrument->faults.silent = true;
    dialog = std::make_unique<CConfigAlderDlg>(bench.main, "Idle", "Online - COM1: @ 1200bps");
    const vantrel::Duration t0 = bench.clock.now();
    Bench::Open(*dialog);

    ASSERT_EQ(bench.messages.boxes.size(), 1u);
    EXPECT_EQ(bench.messages.boxes[0].text, kCommError);
    EXPECT_EQ(bench.messages.boxes[0].caption, "Comm Error");
    EXPECT_EQ(bench.sent, "v\rv\r");  // two attempts
    EXPECT_EQ(bench.clock.now() - t0, std::chrono::milliseconds(3000));
    EXPECT_EQ(dialog->StatusText(0), "Idle");
    EXPECT_EQ(dialog->StatusText(1), "Online - COM1: @ 1200bps");
    EXPECT_TRUE(ButtonsEnabled());
    // The factory values.
    EXPECT_EQ(dialog->Text(1035), "1.000000");
    EXPECT_EQ(dialog->Text(1036), "0.000000");
    EXPECT_EQ(dialog->SelectedRow(1037), 0);
    EXPECT_EQ(dialog->Text(1095), "gpm");
    EXPECT_EQ(dialog->Text(1092), "0");
    EXPECT_EQ(dialog->Text(1097), "10000");
    EXPECT_EQ(dialog->SelectedRow(1094), 3);
    EXPECT_EQ(dialog->windowTitle(), "Vantrel Alder Parameters");
    // Pane 1 is 160 pixels, wider when the connection text needs it (the
    // panel's frame and margin take 3 pixels on each side).
    const int needed = dialog->fontMetrics().horizontalAdvance(dialog->StatusText(1)) + 6;
    EXPECT_GE(dialog->StatusPaneWidth(1), std::max(160, needed));
    // The two panes together fill the dialog's width, so pane 0 takes whatever width pane 1
    // leaves.
    EXPECT_EQ(dialog->StatusPaneWidth(0) + dialog->StatusPaneWidth(1), dialog->width());
}

// Units code 4 selects row 3 of list 1037, and filter 7 selects row 7 of list 1094. The range is
// converted from gallons per minute for display: 10 gpm × 3.785412 = 37.85412 l/min, and 100 gpm
// gives 378.5412. A sine sensor hides controls 1090 and 1040.
TEST_F(AlderDialogTest, OpeningShowsTheInstrumentsSettingsInTheChosenUnits) {
    auto& sim = *bench.instrument;
    sim.inputTypeCode = 1;  // sine
    sim.kFactor = 2.5f;
    sim.offset = -0.25f;
    sim.unitsCode = 4;  // l/min
    sim.rate4mA = 10.0f;
    sim.rate20mA = 100.0f;
    sim.filterCoefficient = 7.0f;
    OpenDialog();

    EXPECT_EQ(dialog->Text(1035), "2.500000");
    EXPECT_EQ(dialog->Text(1036), "-0.250000");
    EXPECT_TRUE(dialog->IsChecked(CSensorTypeGroup::kSineId));
    EXPECT_FALSE(dialog->IsShown(1090));
    EXPECT_FALSE(dialog->IsShown(1040));
    EXPECT_EQ(dialog->SelectedRow(1037), 3);
    EXPECT_EQ(dialog->Text(1095), "l/min");
    EXPECT_EQ(dialog->Text(1096), "l/min");
    // The digits an unchanged Send needs: 38 would go back as 10.038 gpm.
    EXPECT_EQ(dialog->Text(1092), "37.85412");
    EXPECT_EQ(dialog->Text(1097), "378.5412");
    EXPECT_EQ(dialog->SelectedRow(1094), 7);
    EXPECT_TRUE(bench.messages.boxes.empty());
}

// The range check runs only after every field has parsed, so an empty low field is refused by the
// number check, with its own text. Equal low and high values are sent.
TEST_F(AlderDialogTest, HighBelowLowIsRefusedAndNothingIsSent) {
    struct Case {
        const char* low;
        const char* high;
        bool sent;
        QString message = kRangeMessage;
    } cases[] = {
        {"100", "50", false},
        {"100", "100", true},
        {"-5", "-6", false},
        // An empty field is no number, not 0.
        {"", "0", false, QStringLiteral("Invalid Low Setting:\nPlease enter a number")},
    };
    OpenDialog();
    for (const auto& c : cases) {
        bench.messages.boxes.clear();
        bench.sent.clear();
        dialog->SetText(1092, c.low);
        dialog->SetText(1097, c.high);
        Click(1033);
        if (c.sent) {
            EXPECT_NE(bench.sent.find("h="), std::string::npos) << c.low << "/" << c.high;
            EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete}) << c.low << "/" << c.high;
        } else {
            EXPECT_EQ(bench.sent, "") << c.low << "/" << c.high;
            ASSERT_EQ(bench.messages.boxes.size(), 1u);
            EXPECT_EQ(bench.messages.boxes[0].text, c.message);
            EXPECT_EQ(bench.messages.boxes[0].caption, "");
            // After a refused Send the status pane shows "Parameter Check" and the buttons are
            // enabled again.
            EXPECT_EQ(dialog->StatusText(0), "Parameter Check");
            EXPECT_TRUE(ButtonsEnabled());
        }
    }
}

// 3785 l/min ÷ 3.785412 = 999.8912 gpm, which goes out as h=999.8912. The expected bytes also fix
// the order on the wire: o, k, s, u, l, h, n, then the read-back "v". Filter row 12 goes out as
// n=12.00000.
TEST_F(AlderDialogTest, SendConvertsTheRangeBackToGallonsPerMinute) {
    OpenDialog();
    dialog->SelectRow(1037, 3);  // l/min
    dialog->SetText(1035, "2.5");
    dialog->SetText(1036, "-0.125");
    dialog->SetText(1092, "0");
    dialog->SetText(1097, "3785");
    dialog->SelectRow(1094, 12);
    dialog->SetCheck(CSensorTypeGroup::kSineId, true);
    dialog->SensorType().RunTypeHandler(CSensorTypeGroup::kSineId);
    Click(1033);
    EXPECT_EQ(bench.sent,
              "o=-0.12500\rk=2.500000\rs=0001\ru=0004\rl=0.000000\rh=999.8912\rn=12.00000\rv\r");
    EXPECT_EQ(bench.instrument->unitsCode, 4);
    // The simulator stores the rate in single precision, so the comparison uses EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(bench.instrument->rate20mA, 999.8911f);
    EXPECT_EQ(dialog->Text(1097), "3785");  // read back and shown in l/min again
}

TEST_F(AlderDialogTest, TypeClickedDuringTheWriteLeavesTheBytesAlone) {
    OpenDialog();
    dialog->SetText(1035, "2.5");
    dialog->SetText(1036, "-0.125");
    dialog->SetCheck(CSensorTypeGroup::kSineId, true);
    dialog->SensorType().RunTypeHandler(CSensorTypeGroup::kSineId);
    // onSend runs after each byte, so the Fern click lands once the first byte is out. The s=
    // value composed before that must still be the sine code 0001.
    bench.onSend = [&] {
        if (bench.sent.size() == 1)
            dialog->ControlAs<QAbstractButton>(CSensorTypeGroup::kFernId)->click();
    };
    Click(1033);
    EXPECT_EQ(bench.sent.substr(0, 36), "o=-0.12500\rk=2.500000\rs=0001\ru=0001\r");
}

// onSend records each new status text and checks that Exit stays disabled while bytes go out; the
// status returns to "Idle" at the end.
TEST_F(AlderDialogTest, StatusTextsFollowTheSteps) {
    OpenDialog();
    std::vector<QString> seen;
    bench.onSend = [&] {
        if (seen.empty() || seen.back() != dialog->StatusText(0))
            seen.push_back(dialog->StatusText(0));
        EXPECT_FALSE(dialog->IsEnabled(1));
    };
    Click(1033);
    EXPECT_EQ(seen, (std::vector<QString>{"Sending Parameters", "Retrieving Parameters"}));
    EXPECT_EQ(dialog->StatusText(0), "Idle");
    EXPECT_TRUE(ButtonsEnabled());
}

// With the instrument silent, every setting still goes out and the two read-back attempts fail.
// Only Comm Error is shown, never Load Complete.
TEST_F(AlderDialogTest, SendWithTheInstrumentOffWritesButDoesNotClaimSuccess) {
    OpenDialog();
    bench.instrument->faults.silent = true;
    Click(1033);
    // These are the simulator's default offset and K factor, read when the dialog opened.
    EXPECT_EQ(bench.sent.substr(0, 24), "o=0.000000\rk=13.74283\rs=");
    EXPECT_EQ(bench.sent.substr(bench.sent.size() - 4), "v\rv\r");
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kCommError});
    EXPECT_EQ(dialog->StatusText(0), "Idle");
    EXPECT_TRUE(ButtonsEnabled());
}

// Defaults (1034) changes only the fields. Exit then closes the dialog as Accepted without sending
// anything, so the instrument keeps its K factor of 3.
TEST_F(AlderDialogTest, ExitAfterDefaultsLeavesTheInstrumentAlone) {
    bench.instrument->kFactor = 3.0f;
    OpenDialog();
    ASSERT_EQ(dialog->Text(1035), "3.000000");
    Click(1034);
    EXPECT_EQ(dialog->Text(1035), "1.000000");
    Click(1);
    EXPECT_EQ(bench.sent, "");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(bench.instrument->kFactor, 3.0f);
}

// Escape, Return and Enter go to an edit field, to the Exit button and to the dialog itself; none
// of them closes the dialog or starts a Send.
TEST_F(AlderDialogTest, EnterAndEscapeNeverClose) {
    OpenDialog();
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(dialog->Control(1035), static_cast<Qt::Key>(key));
        QTest::keyClick(dialog->Control(1), static_cast<Qt::Key>(key));
        QTest::keyClick(dialog.get(), static_cast<Qt::Key>(key));
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
    EXPECT_EQ(bench.sent, "");
}

// A close posted at the first byte of a Refresh (1032) is handled only once the read ends. The new
// K factor 4 is shown, then the window hides with the port out of its exchange.
TEST_F(AlderDialogTest, CloseBoxDuringARefreshWaitsForTheExchangeToEnd) {
    OpenDialog();
    bench.instrument->kFactor = 4.0f;
    bool posted = false;
    bench.onSend = [&] {
        if (posted) return;
        posted = true;
        QCoreApplication::postEvent(dialog.get(), new QCloseEvent);
    };
    Click(1032);
    EXPECT_TRUE(posted);
    EXPECT_EQ(dialog->Text(1035), "4.000000");  // the read finished and was shown
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(bench.port.InExchange());
}

// Heath Tee row 6 of the 22-row list fills the K factor and offset with 1.697 and -0.196 and is
// sent as the pulse type s=0000. After the read-back, Heath Tee stays checked and the list is back
// on row 0.
TEST_F(AlderDialogTest, HeathTeeRowSentIsReadBackWithTheListOnItsFirstRow) {
    OpenDialog();
    dialog->ControlAs<QAbstractButton>(CSensorTypeGroup::kHeathTeeId)->click();
    auto* list = dialog->ControlAs<QComboBox>(1090);
    ASSERT_TRUE(dialog->IsShown(1090));
    ASSERT_EQ(list->count(), 22);
    list->setCurrentIndex(6);
    emit list->activated(6);
    EXPECT_EQ(dialog->Text(1035), "1.697000");
    EXPECT_EQ(dialog->Text(1036), "-0.196000");
    Click(1033);
    EXPECT_NE(bench.sent.find("s=0000\r"), std::string::npos);
    EXPECT_EQ(dialog->Text(1035), "1.697000");
    EXPECT_EQ(dialog->Text(1036), "-0.196000");
    EXPECT_TRUE(dialog->IsChecked(CSensorTypeGroup::kHeathTeeId));
    EXPECT_EQ(list->currentIndex(), 0);
}

// Units codes 0 and 9 have no row in list 1037, so nothing is selected and the units label is
// empty. The high field shows the kept value of 100 unconverted. Send is refused with the units
// message before anything is written.
TEST_F(AlderDialogTest, UnitsWithNoListRowAreShownEmptyAndRefusedOnSend) {
    for (const std::int32_t unitsCode : {0, 9}) {
        bench.instrument->unitsCode = unitsCode;
        OpenDialog();
        Click(1033);
        EXPECT_EQ(bench.sent, "") << unitsCode;
        EXPECT_EQ(
            bench.Texts(),
            std::vector<QString>{"Invalid Flow Rate Units:\nPlease select the Flow Rate Units"})
            << unitsCode;
        EXPECT_EQ(dialog->SelectedRow(1037), -1);
        EXPECT_EQ(dialog->Text(1095), "");
        EXPECT_EQ(dialog->Text(1097), "100");  // gallons per minute as kept
    }
}

TEST_F(AlderDialogTest, AFilterNoRowHasIsShownAsHeldAndWrittenBackUnchanged) {
    // Before, 2.5 selected row 2 and went back as n=2; 25 was refused, so
    // nothing else could be changed from the dialog.
    for (const float filter : {2.5f, 25.0f}) {
        bench.instrument->filterCoefficient = filter;
        OpenDialog();
        // A filter value that matches no row leaves list 1094 unselected, with a placeholder that
        // names the value. Send then writes the held value back unchanged and reports Load
        // Complete.
        EXPECT_EQ(dialog->SelectedRow(1094), -1) << filter;
        EXPECT_EQ(dialog->ControlAs<QComboBox>(1094)->placeholderText(),
                  QString::number(filter) + " (not in the list)");
        Click(1033);
        EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete}) << filter;
        EXPECT_EQ(bench.instrument->filterCoefficient, filter);
    }
    // A row chosen still goes out.
    OpenDialog();
    // A row chosen from the list still goes out as its number, here n=4.000000.
    dialog->SelectRow(1094, 4);
    Click(1033);
    EXPECT_NE(bench.sent.find("n=4.000000\r"), std::string::npos) << bench.sent;
}

// Input type 2 read from the instrument goes back as s=0002 when the user has not changed the
// sensor type.
TEST_F(AlderDialogTest, FernSensorReportedByTheInstrumentIsWrittenBackUnchanged) {
    bench.instrument->inputTypeCode = 2;
    OpenDialog();
    Click(1033);
    EXPECT_NE(bench.sent.find("s=0002\r"), std::string::npos);
    EXPECT_EQ(bench.instrument->inputTypeCode, 2);
}

// Entries that would reach the instrument changed are refused by name.
const char* const kNotNumbers[] = {"", "-", ".", "hello world", "12abc", "1e", "nan", "inf"};

// Each field is tried with each entry of kNotNumbers. Nothing is sent, one box names the field,
// the text stays for correction and the status shows "Parameter Check". The original text is put
// back before the next try, so only one field is bad at a time.
TEST_F(AlderDialogTest, FieldThatIsNoNumberIsRefusedByNameAndNothingIsSent) {
    struct Field {
        int id;
        const char* name;
    } fields[] = {
        {1035, "K Factor"}, {1036, "Offset"}, {1092, "Low Setting"}, {1097, "High Setting"}};
    OpenDialog();
    for (const auto& f : fields) {
        for (const char* text : kNotNumbers) {
            const QString before = dialog->Text(f.id);
            bench.messages.boxes.clear();
            dialog->SetText(f.id, text);
            Click(1033);
            EXPECT_EQ(bench.sent, "") << f.name << " '" << text << "'";
            EXPECT_EQ(bench.Texts(),
                      std::vector<QString>{QStringLiteral("Invalid %1:\nPlease enter a number")
                                               .arg(QLatin1String(f.name))})
                << f.name << " '" << text << "'";
            EXPECT_EQ(dialog->Text(f.id), text);  // left for the user to correct
            EXPECT_EQ(dialog->StatusText(0), "Parameter Check");
            EXPECT_TRUE(ButtonsEnabled());
            dialog->SetText(f.id, before);
        }
    }
    // Spaces around a number are no reason to refuse it.
    dialog->SetText(1035, " 2.5 ");
    Click(1033);
    EXPECT_NE(bench.sent.find("k=2.500000\r"), std::string::npos);
}

// The wire form keeps ten characters after "key=", so a value with nine integer digits would lose
// one and is refused as too large. Eight digits are sent with the point dropped. 200000 ft3/sec
// (units row 4) is 89766244 gpm on the wire, and 300000 would need nine digits.
TEST_F(AlderDialogTest, ValueCutInItsIntegerPartOnTheWireIsRefused) {
    const QString tooLarge =
        QStringLiteral("Invalid %1:\nThe number is too large for the instrument");
    struct Case {
        int id;
        const char* text;
        int unitsRow;
        const char* refusedName;  // nullptr: sent as `wire`
        const char* wire;
    } cases[] = {
        {1035, "123456789", 0, "K Factor", nullptr},
        {1035, "12345678", 0, nullptr, "k=12345678\r"},
        {1035, "1234567.891", 0, nullptr, "k=1234568.\r"},  // only rounded
        {1036, "-12345678", 0, "Offset", nullptr},
        {1036, "-1234567", 0, nullptr, "o=-1234567\r"},
        // Six digits in ft3/sec are nine in gallons per minute on the wire.
        {1097, "300000", 4, "High Setting", nullptr},
        {1097, "200000", 4, nullptr, "h=89766244\r"},
        {1092, "123456789", 0, "Low Setting", nullptr},
    };
    for (const auto& c : cases) {
        OpenDialog();
        dialog->SelectRow(1037, c.unitsRow);
        dialog->SetText(1092, "0");
        dialog->SetText(1097, "10");
        dialog->SetText(c.id, c.text);
        // The high field is set to nine digits so the low value cannot fail the range check; the
        // refusal still names Low Setting, so the low field is checked before the high one.
        if (c.id == 1092) dialog->SetText(1097, "999999999");
        Click(1033);
        if (c.refusedName) {
            EXPECT_EQ(bench.sent, "") << c.text;
            EXPECT_EQ(bench.Texts(),
                      std::vector<QString>{tooLarge.arg(QLatin1String(c.refusedName))})
                << c.text;
        } else {
            EXPECT_NE(bench.sent.find(c.wire), std::string::npos) << c.text << ": " << bench.sent;
            EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete}) << c.text;
        }
    }
}

// A NaN K factor and an infinite 20 mA rate are read back as empty fields, while the offset is
// unaffected. Send is refused and the box names the K Factor.
TEST_F(AlderDialogTest, SettingReadAsNoNumberShowsAnEmptyFieldAndSendIsRefused) {
    bench.instrument->kFactor = std::numeric_limits<float>::quiet_NaN();
    bench.instrument->rate20mA = std::numeric_limits<float>::infinity();
    OpenDialog();
    EXPECT_EQ(dialog->Text(1035), "");
    EXPECT_EQ(dialog->Text(1097), "");
    EXPECT_EQ(dialog->Text(1036), "0.000000");
    Click(1033);
    EXPECT_EQ(bench.sent, "");
    EXPECT_EQ(bench.Texts(), std::vector<QString>{"Invalid K Factor:\nPlease enter a number"});
}

// After a read, the checked type button must match what Send writes. Read code 2 overrides any
// earlier choice except Heath Tee, which stays checked and writes s=0000. Read code 0 checks
// Grove. When Fern ends up checked, list 1090 is shown with 10 rows.
TEST_F(AlderDialogTest, CheckedTypeButtonAlwaysNamesTheTypeSendWrites) {
    using Group = CSensorTypeGroup;
    struct Case {
        int earlier;   // the button the user checked before the read; 0 for none
        int readCode;  // 0 pulse, 1 sine, 2 Fern
        int checked;   // the button checked after the read
        const char* written;
    } cases[] = {
        {0, 2, Group::kFernId, "s=0002\r"},
        {Group::kGroveId, 2, Group::kFernId, "s=0002\r"},
        {Group::kSineId, 2, Group::kFernId, "s=0002\r"},
        {Group::kSineId, 0, Group::kGroveId, "s=0000\r"},
        {0, 0, Group::kGroveId, "s=0000\r"},                      // a pulse sensor from the start
        {Group::kHeathTeeId, 2, Group::kHeathTeeId, "s=0000\r"},  // the user's choice applies again
        {Group::kGroveId, 0, Group::kGroveId, "s=0000\r"},
    };
    for (const auto& c : cases) {
        bench.instrument->inputTypeCode = 0;
        OpenDialog();
        if (c.earlier) dialog->ControlAs<QAbstractButton>(c.earlier)->click();
        bench.instrument->inputTypeCode = c.readCode;
        Click(1032);
        int checked = 0;
        // checked ends as the last checked id in the range from kGroveId to kHeathTeeId, and stays
        // 0 if none is checked.
        for (int id = Group::kGroveId; id <= Group::kHeathTeeId; ++id)
            if (dialog->IsChecked(id)) checked = id;
        EXPECT_EQ(checked, c.checked) << c.earlier << "/" << c.readCode;
        if (c.checked == Group::kFernId) {
            EXPECT_TRUE(dialog->IsShown(1090));
            EXPECT_EQ(dialog->RowCount(1090), 10);
        }
        bench.sent.clear();
        Click(1033);
        EXPECT_NE(bench.sent.find(c.written), std::string::npos) << c.earlier << "/" << c.readCode;
    }
}

}  // namespace
