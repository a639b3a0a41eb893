/*
 * Builds the Grove sensor group as a grid of two rows and four columns. K and offset edits sit in
 * columns 0 and 1, and the rate and total unit lists in columns 2 and 3. K and offset use the base
 * class ids, while the two list ids come from the caller. Each control is registered as it is
 * placed.
 */
#include "dialogs/GroveSensorGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/CParameterDialogBase.h"

QGroupBox* BuildGroveSensorGroup(CIdDialog& dialog, int rateUnitsId, int totalUnitsId,
                                 const QStringList& rateUnits, const QStringList& totalUnits) {
    auto* sensor = new QGroupBox(QStringLiteral("Flow Sensor Configuration"), &dialog);
    auto* grid = new QGridLayout(sensor);
    // Registration and placement always happen together, so every registered control is laid out.
    // Labels are placed directly and never registered.
    auto add = [&](int id, QWidget* widget, int row, int column) {
        dialog.Register(id, widget);
        grid->addWidget(widget, row, column);
    };
    grid->addWidget(new QLabel(QStringLiteral("K ="), sensor), 0, 0);
    add(CParameterDialogBase::kKFactorId, new QLineEdit(sensor), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Offset ="), sensor), 1, 0);
    add(CParameterDialogBase::kOffsetId, new QLineEdit(sensor), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Flow Rate Units ="), sensor), 0, 2);
    auto* rate = new QComboBox(sensor);
    // List rows follow the order of the given strings.
    rate->addItems(rateUnits);
    add(rateUnitsId, rate, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Flow Total Units ="), sensor), 1, 2);
    auto* total = new QComboBox(sensor);
    total->addItems(totalUnits);
    add(totalUnitsId, total, 1, 3);
    return sensor;
}
