// The K and offset calculator: the formulas against the reference values and
// the table boundaries, and the dialog's messages and results.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "ui/Services.h"
#include "dialogs/CCalculateDlg.h"
#include "rules/KOffsetCalculator.h"

namespace {

TEST(KOffsetCalculator, ReferenceValuesToSixDecimals) {
    struct Case {
        double diameter;
        bool mm;
        double k;
        double offset;
    } cases[] = {
        {2.89, false, 3.829748, 0.040701},  {4, false, 8.207000, 0.223232},
        {12, false, 97.576000, 0.357776},   {24, false, 389.406000, 0.684372},
        {48, false, 1635.840000, 1.581805}, {59, false, 2471.510000, 2.183487},
        {100, true, 7.891122, 0.210060},    {5, false, 14.309, 0.247031},
        {36, false, 916.062, 1.063565},     {1498, true, 2469.531341, 2.182063},
    };
    for (const auto& c : cases) {
        const KOffsetResult r = CalculateKOffset(c.diameter, c.mm);
        ASSERT_EQ(r.outcome, KOffsetOutcome::Ok) << c.diameter;
        EXPECT_NEAR(r.kFactor, c.k, 5e-7) << c.diameter;
        EXPECT_NEAR(r.offset, c.offset, 5e-7) << c.diameter;
    }
}

TEST(KOffsetCalculator, BoundsBelongToTheRowsTheyClose) {
    // Each row's upper bound is inclusive: the next row starts just above it.
    struct Case {
        double d;
        double k;
    } cases[] = {
        {5, 1.023 * 25 - 3.105 * 5 + 4.259},
        {5.0001, 0.262 * 5.0001 * 5.0001 + 3.866 * 5.0001 - 11.511},
        {6.1, 0.262 * 6.1 * 6.1 + 3.866 * 6.1 - 11.511},
        {10.14, 0.584 * 10.14 * 10.14 + 1.477 * 10.14 - 8.901},
        {12.25, 1.409 * 12.25 * 12.25 - 14.26 * 12.25 + 65.8},
        {36, 0.82 * 36 * 36 - 5.312 * 36 + 44.574},
        {36.0001, 0.71 * 36.0001 * 36.0001},
    };
    // Each expected K is written as one row's own formula, so the exact match shows which row was
    // used. At 5 the first gives 1.023·25 − 3.105·5 + 4.259 = 14.309, at 36 the quadratic gives
    // 916.062, and just above each the next formula takes over.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(*KFactorForDiameter(c.d), c.k) << c.d;
    EXPECT_NEAR(*KFactorForDiameter(5), 14.309, 1e-9);
    EXPECT_NEAR(*KFactorForDiameter(36), 916.062, 1e-9);
    // OffsetForKFactor has its own rows. A K of 3.79 lies below 3.829748, the K of the 2.89-inch
    // pipe, and gets no value, just as KFactorForDiameter gives none for 2.88.
    EXPECT_DOUBLE_EQ(*OffsetForKFactor(8.622), 0.0417 * 8.622 - 0.119);
    EXPECT_DOUBLE_EQ(*OffsetForKFactor(266.7), 0.00133 * 266.7 + 0.228);
    EXPECT_FALSE(OffsetForKFactor(3.79));
    EXPECT_FALSE(KFactorForDiameter(2.88));
}

// The limits lie between 2.88 and 2.89 and between 59 and 59.01 inches. Millimeters are converted
// first, so 73 mm (about 2.874 inches) is too small and 1500 mm (about 59.06 inches) is too large.
// Zero and negative diameters count as too small, and NaN as too large.
TEST(KOffsetCalculator, DiametersOutsideTheEstimateAreRefused) {
    struct Case {
        double d;
        bool mm;
        KOffsetOutcome outcome;
    } cases[] = {
        {2.88, false, KOffsetOutcome::PipeTooSmall},
        {0, false, KOffsetOutcome::PipeTooSmall},
        {-3, false, KOffsetOutcome::PipeTooSmall},
        {59.01, false, KOffsetOutcome::PipeTooLarge},
        {1500, true, KOffsetOutcome::PipeTooLarge},
        {73, true, KOffsetOutcome::PipeTooSmall},
        {std::nan(""), false, KOffsetOutcome::PipeTooLarge},
    };
    for (const auto& c : cases) EXPECT_EQ(CalculateKOffset(c.d, c.mm).outcome, c.outcome) << c.d;
}

// Installs a recording message service so that boxes land in messages.boxes instead of being
// shown, and removes it after each test.
struct CalculateDlgTest : ::testing::Test {
    RecordingMessageService messages;
    CCalculateDlg dialog;
    void SetUp() override {
        SetMessageService(&messages);
        dialog.show();
    }
    void TearDown() override { SetMessageService(nullptr); }
    // Types the diameter, picks the unit row (0 for inches, 1 for millimeters) and clicks
    // Calculate, which is how every dialog test here starts a calculation.
    void Run(const QString& text, int unitRow) {
        dialog.SetText(CCalculateDlg::kDiameterId, text);
        dialog.SelectRow(CCalculateDlg::kUnitId, unitRow);
        dialog.ControlAs<QPushButton>(CCalculateDlg::kCalculateId)->click();
    }
};

TEST_F(CalculateDlgTest, OpensEmptyInInches) {
    EXPECT_EQ(dialog.windowTitle(), "Calculate");
    EXPECT_EQ(dialog.Text(CCalculateDlg::kDiameterId), "");
    EXPECT_EQ(dialog.RowText(CCalculateDlg::kUnitId, 0), "Inches");
    EXPECT_EQ(dialog.RowText(CCalculateDlg::kUnitId, 1), "Millimeters");
    EXPECT_EQ(dialog.SelectedRow(CCalculateDlg::kUnitId), 0);
}

TEST_F(CalculateDlgTest, AcceptedDiameterClosesWithTheResults) {
    Run("100", 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NEAR(dialog.KFactor(), 7.891122, 5e-7);
    EXPECT_NEAR(dialog.Offset(), 0.210060, 5e-7);
    EXPECT_TRUE(messages.boxes.empty());
}

// Empty text and "abc" get the same message as a too-small pipe. Each refusal rejects the dialog
// and leaves K and offset at 0, so the dialog is shown again before every Run.
TEST_F(CalculateDlgTest, RefusedDiameterSaysWhyAndCancels) {
    struct Case {
        const char* text;
        int unitRow;
        const char* message;
    } cases[] = {
        {"", 0, "Please use a Tee-Type sensor for this size pipe."},
        {"2.88", 0, "Please use a Tee-Type sensor for this size pipe."},
        {"abc", 0, "Please use a Tee-Type sensor for this size pipe."},
        {"59.01", 0, "K and offset values can not be calculated for this size pipe."},
        {"1500", 1, "K and offset values can not be calculated for this size pipe."},
    };
    for (const auto& c : cases) {
        messages.boxes.clear();
        dialog.show();
        Run(c.text, c.unitRow);
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.text;
        ASSERT_EQ(messages.boxes.size(), 1u) << c.text;
        EXPECT_EQ(messages.boxes[0].text, c.message);
        EXPECT_EQ(messages.boxes[0].caption, "Error");
        EXPECT_EQ(dialog.KFactor(), 0.0);
        EXPECT_EQ(dialog.Offset(), 0.0);
    }
}

// Return and Escape in the diameter field neither calculate nor close the dialog and raise no
// message.
TEST_F(CalculateDlgTest, EnterDoesNotCalculate) {
    auto* field = dialog.Control(CCalculateDlg::kDiameterId);
    QTest::keyClicks(field, "12");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Text(CCalculateDlg::kDiameterId), "12");
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
