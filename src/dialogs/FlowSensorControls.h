#pragma once
// The upper half the flow monitors' dialogs share: "Flow Sensor
// Configuration" with the sensor type group, K, offset and the flow-rate
// units list (filled from the driver's units table).
#include <QString>
#include <string_view>

#include "devices/RateUnits.h"

class CIdDialog;
class CSensorTypeGroup;
class QGridLayout;
class QGroupBox;
class QWidget;

QGroupBox* BuildFlowSensorGroup(CIdDialog& dialog, CSensorTypeGroup& sensorType,
                                const UnitsTable& rateUnits);

// A text of the shared settings code (unit names, check messages) for a control.
inline QString DialogText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A label, its control and an optional unit text after it, in one grid row.
void AddLabelledRow(QGridLayout* grid, int row, const char* label, QWidget* control,
                    QWidget* unit = nullptr);
