#pragma once
// The "Flow Sensor Configuration" group both Grove dialogs open with: K and
// offset, the flow rate and flow total unit lists.
#include <QStringList>

class CIdDialog;
class QGroupBox;

QGroupBox* BuildGroveSensorGroup(CIdDialog& dialog, int rateUnitsId, int totalUnitsId,
                                 const QStringList& rateUnits, const QStringList& totalUnits);
