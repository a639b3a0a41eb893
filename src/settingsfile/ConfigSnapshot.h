#pragma once
// A settings file: one instrument's record as a small JSON document (model,
// variant, firmware, schema, the fields by their record names), so that one
// meter's setup can be kept, compared and copied to the next. Loading puts
// the file's settings into a record and changes nothing else; a file that
// cannot be read, or is another model's, changes nothing at all.
#include <string>
#include <string_view>
#include <vector>

#include "devices/RecordAccess.h"

inline constexpr int kSnapshotSchema = 1;

// The document for `record`, firmware taken from its Version field.
std::string SnapshotJson(const RecordIdentity& identity, const RecordAccess& record);

struct SnapshotLoad {
    bool loaded = false;
    std::string error;               // why nothing was loaded
    std::vector<std::string> notes;  // what was ignored or left as it was
    RecordIdentity identity;         // the file's
    std::string firmware;            // the file's
};

// Puts the settings of the document `text` into `record`, which must be the
// record of `expected`. Fields that are only read (totals, version) are
// never taken from a file.
SnapshotLoad LoadSnapshot(std::string_view text, const RecordIdentity& expected,
                          RecordAccess& record);

// A record's values, to compare with later.
std::vector<FieldValue> FieldValues(const RecordAccess& record);

struct SettingDifference {
    std::string field;
    std::string before;
    std::string after;
};
// The settings of `after` that differ from `before` (the values of the same
// record type), in record order.
std::vector<SettingDifference> SettingDifferences(const std::vector<FieldValue>& before,
                                                  const RecordAccess& after);
