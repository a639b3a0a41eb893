/*
 * Builds the "Flow Sensor Configuration" group that the flow monitor dialogs share, plus the
 * labelled-row helper that other dialog parts use. The sensor type group comes first, above a grid
 * of K, offset and the flow rate units list. K and offset are registered under the ids
 * CParameterDialogBase defines, and the units list under a local id. All three are then read and
 * filled through the dialog by those ids.
 */
#include "dialogs/FlowSensorControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/CIdDialog.h"
#include "dialogs/CParameterDialogBase.h"
#include "dialogs/CSensorTypeGroup.h"

namespace {
constexpr int kUnitsListId = 1037;
constexpr int kKOffsetLimit = 9;
}  // namespace

void AddLabelledRow(QGridLayout* grid, int row, const char* label, QWidget* control,
                    QWidget* unit) {
    // The label goes in column 0, aligned right; the control goes in column 1, and an optional
    // unit in column 2.
    grid->addWidget(new QLabel(QString::fromLatin1(label), grid->parentWidget()), row, 0,
                    Qt::AlignRight);
    grid->addWidget(control, row, 1);
    if (unit) grid->addWidget(unit, row, 2);
}

QGroupBox* BuildFlowSensorGroup(CIdDialog& dialog, CSensorTypeGroup& sensorType,
                                const UnitsTable& rateUnits) {
    auto* group = new QGroupBox(QStringLiteral("Flow Sensor Configuration"), &dialog);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(sensorType.Build(group));

    auto* fields = new QWidget(group);
    auto* grid = new QGridLayout(fields);
    // The grid's own margins are removed so the fields line up with the rest of the group's
    // contents.
    grid->setContentsMargins(0, 0, 0, 0);
    auto* k = new QLineEdit(fields);
    auto* offset = new QLineEdit(fields);
    auto* units = new QComboBox(fields);
    dialog.Register(CParameterDialogBase::kKFactorId, k);
    dialog.Register(CParameterDialogBase::kOffsetId, offset);
    dialog.Register(kUnitsListId, units);
    // Both fields accept at most 9 typed characters.
    dialog.SetFieldLimit(CParameterDialogBase::kKFactorId, kKOffsetLimit);
    dialog.SetFieldLimit(CParameterDialogBase::kOffsetId, kKOffsetLimit);
    // Rows are added in units table order, so a list row equals a position in rateUnits.
    for (const UnitsRow& row : rateUnits) units->addItem(QString::fromStdString(row.name));
    AddLabelledRow(grid, 0, "K =", k);
    AddLabelledRow(grid, 1, "Offset =", offset);
    AddLabelledRow(grid, 2, "Flow Rate Units =", units);
    layout->addWidget(fields);
    return group;
}
