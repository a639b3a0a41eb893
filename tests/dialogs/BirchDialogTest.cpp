// The Birch's parameter dialog against its simulator: how a read record picks
// the sensor type and model row, the pulse volume in its unit, Send.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <limits>

#include "DialogBench.h"
#include "dialogs/CConfigBirchDlg.h"
#include "dialogs/CSensorTypeGroup.h"
#include "sim/models/BirchSimulator.h"

namespace {

using Bench = DialogBench<vantrel::sim::BirchSimulator>;
using Group = CSensorTypeGroup;

// Each test opens a fresh dialog after setting the simulator fields it reads. This override adds
// the check that opening shows no message box, so a case that warns while reading fails here and
// not later.
struct BirchDialogTest : DialogTestBase<CConfigBirchDlg, vantrel::sim::BirchSimulator> {
    void OpenDialog() {
        DialogTestBase::OpenDialog();
        ASSERT_TRUE(bench.messages.boxes.empty());
    }
    // Scans every id from kGroveId to kHeathTeeId inclusive and returns the single checked one, or
    // 0 when none is checked. A second checked id is reported as a failure, but the later id is
    // still returned.
    int CheckedType() const {
        int checked = 0;
        for (int id = Group::kGroveId; id <= Group::kHeathTeeId; ++id)
            if (dialog->IsChecked(id)) {
                EXPECT_EQ(checked, 0) << "two type buttons checked";
                checked = id;
            }
        return checked;
    }
};

// Each case sets the three simulator fields the dialog reads and reopens it. It then checks which
// type button and list row were picked. The K and offset fields must show exactly the read values
// in %f form whether or not a row matched: 8.309/0.227 shows "8.309000" and "0.227000" beside Tee
// row 8.
TEST_F(BirchDialogTest, ReadSensorPicksTypeAndModelRowWhileKAndOffsetStayAsRead) {
    struct Case {
        int inputTypeCode;  // 0 pulse, 1 sine, 2 Fern
        float k;
        float offset;
        int type;
        int row;  // -1: list hidden
        bool calculateShown;
    } cases[] = {
        {0, 8.309f, 0.227f, Group::kHeathTeeId, 8, false},
        {0, 2.809f, 0.276f, Group::kHeathTeeId, 0, false},  // Tee 01: offset 0 matches any
        {0, 1.0f, 0.0f, Group::kHeathInsertId, -1, true},
        {0, 1.697f, 5.0f, Group::kHeathTeeId, 6, false},  // negative offset matches any
        {0, 1.697f, -0.196f, Group::kHeathTeeId, 6, false},
        {1, 8.309f, 0.227f, Group::kSineId, -1, false},
        {2, 0.6134f, 0.1826f, Group::kFernId, 2, false},
        {2, 5.0f, 5.0f, Group::kFernId, 0, false},  // no Fern row matches
    };
    for (const auto& c : cases) {
        bench.instrument->inputTypeCode = c.inputTypeCode;
        bench.instrument->kFactor = c.k;
        bench.instrument->offset = c.offset;
        OpenDialog();
        const std::string what = std::to_string(c.k) + "/" + std::to_string(c.offset);
        EXPECT_EQ(CheckedType(), c.type) << what;
        // List 1090 is shown exactly for the cases that name a row. Control 1040 follows
        // calculateShown, which only the pulse case with K 1 and offset 0 sets.
        EXPECT_EQ(dialog->IsShown(1090), c.row >= 0) << what;
        EXPECT_EQ(dialog->IsShown(1040), c.calculateShown) << what;
        if (c.row >= 0) {
            EXPECT_EQ(dialog->SelectedRow(1090), c.row) << what;
        }
        EXPECT_EQ(dialog->Text(1035), QString::asprintf("%f", static_cast<double>(c.k))) << what;
        EXPECT_EQ(dialog->Text(1036), QString::asprintf("%f", static_cast<double>(c.offset)))
            << what;
        // For a Fern pick, the remembered Fern row must equal the selected row, and that includes
        // row 0 when no Fern row matched.
        if (c.type == Group::kFernId) {
            EXPECT_EQ(dialog->SensorType().RememberedFernRow(), c.row) << what;
        }
    }
}

// The label names the unit of the code. The number is the held volume divided by the factor each
// case pairs with that unit: 7.570824 / 3.785412 = 2 for Liters, 0.003785412 gives 1 Cubic Meter,
// 0.1336806 gives 1 Cubic Foot. Code 0x40 shows Gallons with 3.5 unchanged.
TEST_F(BirchDialogTest, PulseVolumeIsShownInItsOwnUnit) {
    struct Case {
        std::int32_t code;
        float volume;
        const char* unit;
        const char* shown;
    } cases[] = {
        {0x30, 7.570824f, "Liters", "2.0000"},
        {0x20, 2.0f, "Gallons", "2.0000"},
        {0x10, 0.003785412f, "Cubic Meters", "1.0000"},
        {0x00, 0.1336806f, "Cubic Feet", "1.0000"},
        {0x40, 3.5f, "Gallons", "3.5000"},
    };
    for (const auto& c : cases) {
        bench.instrument->pulseUnitsCode = c.code;
        bench.instrument->pulseVolume = c.volume;
        OpenDialog();
        EXPECT_EQ(dialog->Text(1091), c.unit) << c.code;
        EXPECT_EQ(dialog->Text(1039), c.shown) << c.code;
    }
}

// The rows checked fit 50 × (row + 1), from 50 at row 0 to 5000 at row 99. A width selects a row
// only on an exact match: 100 gives row 1, while 75, 49, 5049 and 5050 select nothing.
TEST_F(BirchDialogTest, PulseWidthSelectsItsRow) {
    struct Case {
        float width;
        int row;
    } cases[] = {{5000, 99}, {75, -1}, {100, 1}, {50, 0}, {5049, -1}, {49, -1}, {5050, -1}};
    for (const auto& c : cases) {
        bench.instrument->pulseWidth = c.width;
        OpenDialog();
        EXPECT_EQ(dialog->SelectedRow(1016), c.row) << c.width;
    }
    EXPECT_EQ(dialog->RowCount(1016), 100);
    EXPECT_EQ(dialog->RowText(1016, 0), "50");
    EXPECT_EQ(dialog->RowText(1016, 99), "5000");
}

TEST_F(BirchDialogTest, ChangingUnitsConvertsThePulseVolume) {
    bench.instrument->faults.silent = true;  // the factory values: 2 gallons, gpm
    // Built and opened directly, which skips the fixture's OpenDialog and its no-message check.
    dialog = std::make_unique<CConfigBirchDlg>(bench.main, "Idle", "Online");
    Bench::Open(*dialog);
    ASSERT_EQ(dialog->Text(1039), "2.0000");
    ASSERT_EQ(dialog->Text(1091), "Gallons");
    Choose(1037, 3);  // l/min
    // Each unit change converts the text then in the field: 2 gallons × 3.785412 = 7.570824
    // liters, shown to six decimals.
    EXPECT_EQ(dialog->Text(1039), "7.570824");
    EXPECT_EQ(dialog->Text(1091), "Liters");
    Choose(1037, 6);  // m3/sec: liters to cubic meters
    // 7.570824 liters / 1000 = 0.007570824, which is shown rounded as 0.007571.
    EXPECT_EQ(dialog->Text(1039), "0.007571");
    EXPECT_EQ(dialog->Text(1091), "Cubic Meters");
    Choose(1037, 1);  // gph: back to gallons
    // Converting back starts from the rounded 0.007571, not from 7.570824. So 0.007571 /
    // 0.003785412 ≈ 2.0000465 shows as 2.000046 rather than 2.000000.
    EXPECT_EQ(dialog->Text(1039), "2.000046");
    EXPECT_EQ(dialog->Text(1091), "Gallons");
}

// The whole write is compared as one string, so field order and format both matter. Each number
// takes eight characters (o=0.100000, w=500.0000, x=7.570824). The 2 typed against Liters goes out
// as x = 2 × 3.785412, and d=0030 is the code the pulse-volume cases pair with Liters.
TEST_F(BirchDialogTest, SendWritesTheVolumeInGallonsAndThePulseUnitOfTheRow) {
    bench.instrument->inputTypeCode = 0;
    OpenDialog();
    dialog->SetText(1035, "0.5");
    dialog->SetText(1036, "0.1");
    Choose(1037, 3);  // l/min
    dialog->SetText(1039, "2");
    dialog->SelectRow(1016, 9);  // 500 ms
    Click(1033);
    EXPECT_EQ(bench.sent,
              "d=0030\ro=0.100000\rk=0.500000\rx=7.570824\rw=500.0000\rs=0000\ru=0004\rv\r");
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete});
    // After Send the Liters label and width row 9 remain, and the typed "2" comes back in
    // four-decimal form.
    EXPECT_EQ(dialog->Text(1091), "Liters");
    EXPECT_EQ(dialog->Text(1039), "2.0000");
    EXPECT_EQ(dialog->SelectedRow(1016), 9);
}

// Insert is clicked first so that the calculate button is shown and enabled before the write
// starts.
TEST_F(BirchDialogTest, ClicksDuringTheWriteChangeNeitherTheBytesNorOpenTheCalculator) {
    bench.instrument->inputTypeCode = 0;
    OpenDialog();
    Click(Group::kHeathInsertId);
    dialog->SetText(1035, "0.5");
    dialog->SetText(1036, "0.1");
    Choose(1037, 3);  // l/min
    dialog->SetText(1039, "2");
    dialog->SelectRow(1016, 9);  // 500 ms
    ASSERT_TRUE(dialog->IsShown(Group::kCalculateId));
    ASSERT_TRUE(dialog->IsEnabled(Group::kCalculateId));
    bool calculateGreyed = false;
    // The hook runs while bytes go out. Acting only when exactly one character has been sent puts
    // both clicks in the middle of the write.
    bench.onSend = [&] {
        if (bench.sent.size() != 1) return;
        // Each type sets the record's type, K and offset at once.
        Click(Group::kFernId);
        Click(Group::kHeathTeeId);
        calculateGreyed = !dialog->IsEnabled(Group::kCalculateId);
    };
    Click(1033);
    // The bytes match the previous test's exactly, so the Fern and Tee clicks during the write
    // changed nothing that was sent. The calculate button is grey during the write and enabled
    // again afterwards.
    EXPECT_EQ(bench.sent,
              "d=0030\ro=0.100000\rk=0.500000\rx=7.570824\rw=500.0000\rs=0000\ru=0004\rv\r");
    EXPECT_TRUE(calculateGreyed);
    EXPECT_TRUE(dialog->IsEnabled(Group::kCalculateId));
    EXPECT_EQ(bench.Texts(), std::vector<QString>{kLoadComplete});
}

// Fern opens at row 0. Picking row 4 sets K to its 0.328700, and that row and K come back after a
// switch to Sine, which hides the list.
TEST_F(BirchDialogTest, FernRowIsRememberedWhileTheDialogIsOpen) {
    OpenDialog();
    Click(Group::kFernId);
    EXPECT_EQ(dialog->SelectedRow(1090), 0);
    Choose(1090, 4);
    EXPECT_EQ(dialog->Text(1035), "0.328700");
    Click(Group::kSineId);
    EXPECT_FALSE(dialog->IsShown(1090));
    Click(Group::kFernId);
    EXPECT_EQ(dialog->SelectedRow(1090), 4);
    EXPECT_EQ(dialog->Text(1035), "0.328700");
    EXPECT_EQ(dialog->Record().InputType, '4');
    // Any list row counts, a Tee row too; one beyond the Fern rows means row 0.
    Click(Group::kHeathTeeId);
    EXPECT_EQ(dialog->Text(1035), "2.747000");
    Choose(1090, 15);
    EXPECT_EQ(dialog->SensorType().RememberedFernRow(), 15);
    // Row 15 lies beyond the Fern rows, so Fern falls back to row 0 with K 0.413000 and the
    // remembered row is set back to 0.
    Click(Group::kFernId);
    EXPECT_EQ(dialog->SelectedRow(1090), 0);
    EXPECT_EQ(dialog->Text(1035), "0.413000");
    EXPECT_EQ(dialog->SensorType().RememberedFernRow(), 0);
}

// Six texts that are not numbers, empty and "nan" included, go into one field at a time. Send must
// write nothing, show one box naming that field and leave the bad text in place. The earlier text
// is then restored so each case changes only one field.
TEST_F(BirchDialogTest, FieldThatIsNoNumberIsRefusedByNameAndNothingIsSent) {
    struct Field {
        int id;
        const char* name;
    } fields[] = {{1035, "K Factor"}, {1036, "Offset"}, {1039, "Pulse Volume"}};
    OpenDialog();
    for (const auto& f : fields) {
        for (const char* text : {"", "-", ".", "hello world", "2.5x", "nan"}) {
            const QString before = dialog->Text(f.id);
            // Cleared each round so that only this Send's box is counted.
            bench.messages.boxes.clear();
            dialog->SetText(f.id, text);
            Click(1033);
            EXPECT_EQ(bench.sent, "") << f.name << " '" << text << "'";
            EXPECT_EQ(bench.Texts(),
                      std::vector<QString>{QStringLiteral("Invalid %1:\nPlease enter a number")
                                               .arg(QLatin1String(f.name))})
                << f.name << " '" << text << "'";
            EXPECT_EQ(dialog->Text(f.id), text);
            dialog->SetText(f.id, before);
        }
    }
}

// Numbers go out eight characters wide, so a nine-digit integer part cannot be written. 30000000
// liters becomes 113562360 and is refused, 20000000 becomes 75708240 and is sent, and a nine-digit
// K is refused as typed.
TEST_F(BirchDialogTest, PulseVolumeCutInItsIntegerPartOnTheWireIsRefused) {
    const QString tooLarge =
        QStringLiteral("Invalid %1:\nThe number is too large for the instrument");
    struct Case {
        int id;
        const char* text;
        const char* refusedName;  // nullptr: sent as `wire`
        const char* wire;
    } cases[] = {
        // Eight digits in liters are nine in gallons on the wire.
        {1039, "30000000", "Pulse Volume", nullptr},
        {1039, "20000000", nullptr, "x=75708240\r"},
        {1035, "123456789", "K Factor", nullptr},
    };
    for (const auto& c : cases) {
        bench.messages.boxes.clear();
        OpenDialog();
        Choose(1037, 3);  // l/min: the pulse volume in liters
        dialog->SetText(c.id, c.text);
        // Cleared again after opening and typing, so that only the box raised by Send is compared.
        bench.messages.boxes.clear();
        Click(1033);
        if (c.refusedName) {
            EXPECT_EQ(bench.sent, "") << c.text;
            EXPECT_EQ(bench.Texts(),
                      std::vector<QString>{tooLarge.arg(QLatin1String(c.refusedName))})
                << c.text;
        } else {
            EXPECT_NE(bench.sent.find(c.wire), std::string::npos) << c.text << ": " << bench.sent;
        }
    }
}

// A read offset of minus infinity and a NaN volume both show as empty fields. Send then names only
// Offset in its single box, even though the volume is empty too.
TEST_F(BirchDialogTest, SettingReadAsNoNumberShowsAnEmptyFieldAndSendIsRefused) {
    bench.instrument->offset = -std::numeric_limits<float>::infinity();
    bench.instrument->pulseVolume = std::numeric_limits<float>::quiet_NaN();
    OpenDialog();
    EXPECT_EQ(dialog->Text(1036), "");
    EXPECT_EQ(dialog->Text(1039), "");
    // Changing the units converts no volume out of nothing.
    Choose(1037, 3);
    EXPECT_EQ(dialog->Text(1039), "");
    // The unit label still follows the chosen row even though there is no volume to convert.
    EXPECT_EQ(dialog->Text(1091), "Liters");
    Click(1033);
    EXPECT_EQ(bench.sent, "");
    EXPECT_EQ(bench.Texts(), std::vector<QString>{"Invalid Offset:\nPlease enter a number"});
}

}  // namespace
