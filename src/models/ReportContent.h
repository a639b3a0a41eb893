#pragma once
// The parts of a commissioning report that need the model: the settings as
// its parameter dialog shows them, the edits not sent, and the live values
// of one poll under the labels the page shows. The window and vantrel-cli
// report fill a sheet alike.
#include <vector>

#include "devices/RecordAccess.h"
#include "devices/ReportSheet.h"
#include "models/ModelBinding.h"

// The settings of `record` (a record of the variant) as the model's dialog
// shows them; the sheet keeps its own list for a model without settings.
void AddShownSettings(const ModelBinding& binding, const ModelVariant& variant,
                      const RecordAccess& record, ReportSheet& sheet);
// The settings whose `edited` values (the dialog's, field by field of
// `held`) the dialog would show otherwise than what `held` (the
// instrument's) shows: each as edited, under its shown label.
void AddUnsentEdits(const ModelBinding& binding, const ModelVariant& variant,
                    const RecordAccess& held, const std::vector<FieldValue>& edited,
                    ReportSheet& sheet);
// The values the poll wrote into the page under the page's labels, each
// with its unit; on a failure, its message as the note.
void AddLiveValues(const PollOutcome& outcome, ReportSheet& sheet);
// The instrument's own serial number: the record's SerialNumber where its
// settings hold one (the Eskar family), else what the model's driver reads
// (the Dune family's diagnostics, for the variants and firmware that answer
// it); empty for a model without one or when the read fails. `read` says
// whether `record` holds what the instrument gave: a record it was not read
// into has the dialog's values, not the instrument's number. It may talk to
// the instrument: call it within the report's exchange.
std::string ReportSerialNumber(const ModelBinding& binding, const ModelVariant& variant,
                               const DriverContext& context, const RecordAccess& record, bool read);
// The connection as the report names it: "demo simulator @ 1200bps",
// "COM3 @ 1200bps", a device path.
std::string ReportPortText(bool demo, const std::string& where, int baud);
