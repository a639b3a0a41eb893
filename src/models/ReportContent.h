#pragma once
// The parts of a commissioning report that need the model: the settings as
// its parameter dialog shows them, and the live values of one poll as the
// page shows them. The window and vantrel-cli report fill a sheet alike.
#include "devices/RecordAccess.h"
#include "devices/ReportSheet.h"
#include "models/ModelBinding.h"

// The settings of `record` (a record of the variant) as the model's dialog
// shows them; the sheet keeps its own list for a model without settings.
void AddShownSettings(const ModelBinding& binding, const ModelVariant& variant,
                      const RecordAccess& record, ReportSheet& sheet);
// The text the poll wrote into the page, a unit joined to its value; on a
// failure, its message as the note.
void AddLiveValues(const PollOutcome& outcome, ReportSheet& sheet);
