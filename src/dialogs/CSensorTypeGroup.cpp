/*
 * Builds and drives the sensor-type part of a CIdDialog: radio buttons from kTypes, plus a model
 * combo box and a Calculate button sharing one cell. A click on a type runs RunTypeHandler, which
 * goes through ApplyListSteps to show the list or Calculate, refill the list and store the input
 * type through fields_. It then selects a row, and RunListHandler copies that row's K factor and
 * offset into the record and the dialog's text fields. ShowInputType and ShowFernSensor work the
 * other way, checking a button and row from a record's values without writing K or offset.
 * rememberedFernRow_ is shared by these paths.
 */
#include "dialogs/CSensorTypeGroup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <algorithm>

#include "dialogs/CCalculateDlg.h"
#include "dialogs/CIdDialog.h"
#include "rules/NumberText.h"
#include "rules/SensorTables.h"

namespace {

// One row per type button: the button's id and caption, whether the model list or Calculate is
// shown for it, and the input type it stores in the record.
struct TypeRow {
    int id;
    const char* caption;
    bool listShown;
    bool calculateShown;
    char inputType;
};

// The order here is the buttons' order down the grid's first column. Only Fern and Heath Tee have
// a list, and only Heath Insert has Calculate; Grove and Sine show neither.
constexpr TypeRow kTypes[] = {
    {CSensorTypeGroup::kGroveId, "Grove", false, false, kInputPulse},
    {CSensorTypeGroup::kFernId, "Fern", true, false, kInputFern},
    {CSensorTypeGroup::kSineId, "Sine", false, false, kInputSine},
    {CSensorTypeGroup::kHeathInsertId, "Heath Insert", false, true, kInputPulse},
    {CSensorTypeGroup::kHeathTeeId, "Heath Tee", true, false, kInputPulse},
};

// Linear search through kTypes; nullptr for any other id, which every caller treats as nothing to
// do.
const TypeRow* TypeOf(int id) {
    for (const TypeRow& t : kTypes)
        if (t.id == id) return &t;
    return nullptr;
}

// The rows the list holds for a type (empty for types without a list).
std::span<const SensorRow> RowsOf(int id) {
    if (id == CSensorTypeGroup::kFernId) return FernRows();
    if (id == CSensorTypeGroup::kHeathTeeId) return TeeRows();
    return {};
}

// Ids of the dialog's K factor and offset text fields, which RunListHandler writes.
constexpr int kKFactorId = 1035;
constexpr int kOffsetId = 1036;

}  // namespace

CSensorTypeGroup::CSensorTypeGroup(CIdDialog& dialog, RecordFields fields,
                                   FernRowChoice fernRowChoice)
    : QObject(&dialog), dialog_(dialog), fields_(fields), fernRowChoice_(fernRowChoice) {}

QWidget* CSensorTypeGroup::Build(QWidget* parent) {
    auto* area = new QWidget(parent);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    buttons_ = new QButtonGroup(this);
    int row = 0;
    for (const TypeRow& t : kTypes) {
        auto* button = new QRadioButton(QString::fromLatin1(t.caption), area);
        // Registered under their ControlId, and added to the group under the same id, so checkedId
        // and the dialog's SetCheck or IsChecked all speak the same ids.
        dialog_.Register(t.id, button);
        buttons_->addButton(button, t.id);
        grid->addWidget(button, row++, 0);
        // Connected to clicked, which setChecked does not emit, so checking a button from code
        // does not run the handler.
        connect(button, &QRadioButton::clicked, this, [this, id = t.id] { RunTypeHandler(id); });
    }

    // The list and Calculate take turns in one place.
    auto* place = new QWidget(area);
    auto* stack = new QGridLayout(place);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* list = new QComboBox(place);
    list->setMinimumContentsLength(18);
    dialog_.Register(kModelListId, list);
    auto* calculate = new QPushButton(QStringLiteral("Calculate"), place);
    calculate->setAutoDefault(false);
    dialog_.Register(kCalculateId, calculate);
    // Both widgets sit in cell (0,0) of their own grid, one over the other. Both stay hidden until
    // ApplyListSteps shows at most one of them.
    stack->addWidget(list, 0, 0);
    stack->addWidget(calculate, 0, 0);
    list->hide();
    calculate->hide();
    // The loop has left row at the number of type buttons (5), so the list's place spans every
    // button row in column 1, centred vertically.
    grid->addWidget(place, 0, 1, row, 1, Qt::AlignVCenter);
    connect(list, &QComboBox::activated, this, [this] { RunListHandler(); });
    connect(calculate, &QPushButton::clicked, this, [this] { Calculate(); });
    return area;
}

// For kHeathTeeId, for example: the list is shown, Calculate hidden, the list refilled with
// TeeRows, and kInputPulse stored. For Grove both are hidden and the list keeps its old rows.
void CSensorTypeGroup::ApplyListSteps(int buttonId) {
    const TypeRow* type = TypeOf(buttonId);
    if (!type) return;
    dialog_.Show(kModelListId, type->listShown);
    dialog_.Show(kCalculateId, type->calculateShown);
    if (type->listShown) {
        dialog_.ClearRows(kModelListId);
        for (const SensorRow& r : RowsOf(buttonId))
            dialog_.AddRow(kModelListId, QString::fromLatin1(
                                             r.text.data(), static_cast<qsizetype>(r.text.size())));
    }
    *fields_.inputType = type->inputType;
}

void CSensorTypeGroup::RunTypeHandler(int buttonId, bool takeRowValues) {
    const TypeRow* type = TypeOf(buttonId);
    if (!type) return;
    ApplyListSteps(buttonId);
    // Types without a list stop here, leaving K and offset as they are.
    if (!type->listShown) return;
    int row = 0;
    // Only the Fern button with Remembered uses the stored row, reset to 0 when it is out of
    // FernRows' range; every other case selects row 0.
    if (buttonId == kFernId && fernRowChoice_ == FernRowChoice::Remembered) {
        if (rememberedFernRow_ < 0 || rememberedFernRow_ >= static_cast<int>(FernRows().size()))
            rememberedFernRow_ = 0;
        row = rememberedFernRow_;
    }
    dialog_.SelectRow(kModelListId, row);
    if (takeRowValues) RunListHandler();
}

void CSensorTypeGroup::RunListHandler() {
    const int row = dialog_.SelectedRow(kModelListId);
    // The table is picked by whether Heath Tee is checked, so the button must be checked before
    // this runs. A row outside that table, or no selection (-1), changes nothing.
    const std::span<const SensorRow> rows = dialog_.IsChecked(kHeathTeeId) ? TeeRows() : FernRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    *fields_.kFactor = rows[static_cast<std::size_t>(row)].kFactor;
    *fields_.offset = rows[static_cast<std::size_t>(row)].offset;
    // The stored values are shown through FormatFixed with 6 as its precision argument.
    dialog_.SetText(kKFactorId, QString::fromStdString(FormatFixed(*fields_.kFactor, 6)));
    dialog_.SetText(kOffsetId, QString::fromStdString(FormatFixed(*fields_.offset, 6)));
    if (fernRowChoice_ == FernRowChoice::Remembered) rememberedFernRow_ = row;
}

int CSensorTypeGroup::CheckedButton() const {
    // checkedId is -1 when no button is checked; max turns that into 0.
    return std::max(buttons_->checkedId(), 0);
}

// 0 for an id that is not in kTypes.
char CSensorTypeGroup::InputTypeOf(int buttonId) {
    const TypeRow* type = TypeOf(buttonId);
    return type ? type->inputType : 0;
}

void CSensorTypeGroup::ShowFernSensor(double kFactor, double offset) {
    dialog_.SetCheck(kFernId, true);
    ApplyListSteps(kFernId);
    // When no Fern row matches, row 0 is selected. The row is stored as remembered whatever
    // fernRowChoice_ is.
    const std::size_t row = FirstMatchingRow(FernRows(), kFactor, offset).value_or(0);
    dialog_.SelectRow(kModelListId, static_cast<int>(row));
    rememberedFernRow_ = static_cast<int>(row);
}

void CSensorTypeGroup::ShowInputType(char inputType, double kFactor, double offset) {
    if (inputType == kInputFern) {
        ShowFernSensor(kFactor, offset);
    } else if (inputType == kInputPulse) {
        // A pulse sensor shows as Heath Tee only when a Tee row matches K and offset. Otherwise it
        // shows as Heath Insert, whose handler only shows Calculate, so the record's K and offset
        // stay. Sine has no list, so RunTypeHandler returns before it selects a row.
        if (const auto row = FirstMatchingRow(TeeRows(), kFactor, offset)) {
            dialog_.SetCheck(kHeathTeeId, true);
            ApplyListSteps(kHeathTeeId);
            dialog_.SelectRow(kModelListId, static_cast<int>(*row));
        } else {
            dialog_.SetCheck(kHeathInsertId, true);
            RunTypeHandler(kHeathInsertId);
        }
    } else {
        dialog_.SetCheck(kSineId, true);
        RunTypeHandler(kSineId);
    }
}

void CSensorTypeGroup::UncheckAll() {
    // An exclusive group keeps one button checked; let go of it for a moment.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(false);
    buttons_->setExclusive(true);
}

void CSensorTypeGroup::Calculate() {
    // Modal; when the calculator is cancelled, the record and the fields keep their values.
    CCalculateDlg calculator(&dialog_);
    if (calculator.exec() != QDialog::Accepted) return;
    *fields_.kFactor = calculator.KFactor();
    *fields_.offset = calculator.Offset();
    if (onCalculated) onCalculated();
}
