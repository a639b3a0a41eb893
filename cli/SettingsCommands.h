#pragma once
// The command line's get and set for every model with settings: the record
// as the model's field table names it (what set takes), the settings as the
// model's parameter dialog shows them, and changes checked as the dialog
// checks them, written with the model's driver and confirmed by reading back.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "models/ModelBinding.h"

class CSerialPort;

// Told about a set around its write (the change journal): the settings the
// instrument held as found and those about to go out, as JSON values by
// field name, with the record read as JSON; then how it ended and the
// settings read back (empty when none were).
struct SetWatch {
    using Values = std::vector<std::pair<std::string, std::string>>;
    virtual ~SetWatch() = default;
    virtual void Writing(const Values& found, const Values& sending,
                         const std::string& foundJson) = 0;
    virtual void Written(const std::string& result, const Values& left) = 0;
};

// Exit codes: 0 done; 1 no answer, a refused change or a setting that did
// not stick; 2 usage (unknown field, bad value, a model without settings).
// The caller holds the port's exchange guard.
int GetSettings(const ModelBinding& model, const ModelVariant& variant,
                const DriverContext& context, bool json, std::ostream& out, std::ostream& err);
int SetSettings(const ModelBinding& model, const ModelVariant& variant,
                const DriverContext& context, const std::vector<std::string>& assignments,
                std::ostream& out, std::ostream& err, SetWatch* watch = nullptr);

// get --save: the record read, written to `path` as a settings file.
int SaveSettings(const ModelBinding& model, const ModelVariant& variant,
                 const DriverContext& context, const std::string& path, std::ostream& out,
                 std::ostream& err);
// set --file: the settings of a settings file (`text`), then any FIELD=VALUE,
// over what the instrument holds; the differences are printed before the
// write. A file that is damaged or another model's sends nothing (2); one
// that changes nothing sends nothing either (0).
int SetSettingsFromFile(const ModelBinding& model, const ModelVariant& variant,
                        const DriverContext& context, const std::string& text,
                        const std::vector<std::string>& assignments, std::ostream& out,
                        std::ostream& err, SetWatch* watch = nullptr);
// Whether `text` is a settings file of the variant, before anything is
// opened; false with the reason in `err`.
bool CheckSettingsFile(const ModelBinding& model, const ModelVariant& variant,
                       const std::string& text, std::ostream& err);

// Checks FIELD=VALUE arguments before anything is opened or sent; false
// (with the reason in `err`) on a usage error.
bool CheckAssignments(const ModelBinding& model, const ModelVariant& variant,
                      const std::vector<std::string>& assignments, std::ostream& err);

// Every model's settings as set takes them, a line a model (or a group of
// its variants with the same settings): each field's name, and what it
// takes where its field table says so. Wrapped to `width` columns.
std::string SettingsListing(std::size_t width = 80);
