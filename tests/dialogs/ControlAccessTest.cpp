// Controls reached by id beyond edit fields and drop-down lists: list boxes,
// progress bars (also as a driver's progress sink) and lamps.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "dialogs/CIdDialog.h"
#include "dialogs/ProgressBarSink.h"

namespace {

// These are arbitrary, distinct ids, one for each kind of control.
constexpr int kComboId = 1001;
constexpr int kListBoxId = 1002;
constexpr int kBarId = 1003;
constexpr int kLampId = 1004;

// The fixture registers one control of each kind. Each is parented to the dialog, which deletes
// them with it.
struct ControlAccessTest : ::testing::Test {
    CIdDialog dialog;
    ControlAccessTest() {
        dialog.Register(kComboId, new QComboBox(&dialog));
        dialog.Register(kListBoxId, new QListWidget(&dialog));
        dialog.Register(kBarId, new QProgressBar(&dialog));
        dialog.Register(kLampId, new QLabel(&dialog));
    }
};

TEST_F(ControlAccessTest, ListBoxesAnswerLikeDropDownLists) {
    // The same calls must behave alike on a drop-down list and a list box.
    for (int id : {kComboId, kListBoxId}) {
        EXPECT_EQ(dialog.SelectedRow(id), -1) << id;
        for (const char* row : {"Device 1", "Device 2", "Device 3"}) dialog.AddRow(id, row);
        EXPECT_EQ(dialog.RowCount(id), 3) << id;
        EXPECT_EQ(dialog.RowText(id, 1), "Device 2") << id;
        // Row 7 lies past the end of the list, so its text is empty.
        EXPECT_EQ(dialog.RowText(id, 7), "") << id;
        dialog.SelectRow(id, 2);
        EXPECT_EQ(dialog.SelectedRow(id), 2) << id;
        EXPECT_EQ(dialog.Text(id), "Device 3") << id;
        dialog.SelectRow(id, 3);  // outside the list: nothing selected
        EXPECT_EQ(dialog.SelectedRow(id), -1) << id;
        EXPECT_EQ(dialog.Text(id), "") << id;
        // A row is selected before clearing, to show that ClearRows also drops the selection.
        dialog.SelectRow(id, 0);
        dialog.ClearRows(id);
        EXPECT_EQ(dialog.RowCount(id), 0) << id;
        EXPECT_EQ(dialog.SelectedRow(id), -1) << id;
    }
}

TEST_F(ControlAccessTest, ProgressStepsAndStartsOverPastTheEnd) {
    auto* bar = dialog.ControlAs<QProgressBar>(kBarId);
    dialog.SetProgressRange(kBarId, 0, 25);
    EXPECT_EQ(dialog.ProgressPosition(kBarId), 0);
    // The first step moves by 10, the default, before any step is set.
    dialog.StepProgress(kBarId);  // the default step
    EXPECT_EQ(bar->value(), 10);
    dialog.SetProgressStep(kBarId, 5);
    // From 25, the next step of 5 would reach 30, past the maximum, so the position starts over at
    // 0 and then moves to 5.
    const int expected[] = {15, 20, 25, 0, 5};
    for (int position : expected) {
        dialog.StepProgress(kBarId);
        EXPECT_EQ(dialog.ProgressPosition(kBarId), position);
    }
    dialog.SetProgressPosition(kBarId, 99);  // held to the range
    EXPECT_EQ(bar->value(), 25);
}

TEST_F(ControlAccessTest, DriverProgressDrivesTheBarById) {
    ProgressBarSink sink(dialog, kBarId);
    // The calls go through the base interface, the way a driver makes them. Position 1 plus two
    // steps of 1 gives 3.
    ProgressSink& progress = sink;
    progress.SetRange(0, 4);
    progress.SetStep(1);
    progress.SetPosition(1);
    progress.Step();
    progress.Step();
    auto* bar = dialog.ControlAs<QProgressBar>(kBarId);
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 3);
    // Drivers called without a bar report into nothing.
    NoProgress().SetRange(0, 4);
    NoProgress().Step();
}

TEST_F(ControlAccessTest, LampShowsAnImageByNameOrAColour) {
    auto* lamp = dialog.ControlAs<QLabel>(kLampId);
    dialog.SetImageColour(kLampId, Qt::red);
    // A colour's name is its "#rrggbb" form; red becomes "#ff0000".
    EXPECT_EQ(dialog.ImageName(kLampId), "#ff0000");
    const QImage shown = lamp->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The centre pixel of the shown pixmap must be the requested colour.
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));

    dialog.SetImage(kLampId, QStringLiteral(":/logo.png"));
    EXPECT_EQ(dialog.ImageName(kLampId), ":/logo.png");
    // Controls of another kind are left alone.
    dialog.SetImageColour(kBarId, Qt::green);
    // The progress bar is not a lamp, so it keeps no image name.
    EXPECT_EQ(dialog.ImageName(kBarId), "");
}

}  // namespace
