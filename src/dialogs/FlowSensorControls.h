#pragma once
// The upper half the flow monitors' dialogs share: "Flow Sensor
// Configuration" with the sensor type group, K, offset and the flow-rate
// units list (filled from the driver's units table).
#include <QString>
#include <string_view>

#include "devices/RateUnits.h"
#include "dialogs/CIdDialog.h"

class CSensorTypeGroup;
class QGridLayout;
class QGroupBox;
class QWidget;

QGroupBox* BuildFlowSensorGroup(CIdDialog& dialog, CSensorTypeGroup& sensorType,
                                const UnitsTable& rateUnits);

// A label, its control and an optional unit text after it, in one grid row.
void AddLabelledRow(QGridLayout* grid, int row, const char* label, QWidget* control,
                    QWidget* unit = nullptr);
