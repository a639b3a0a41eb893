/*
 * Reads, saves and writes an instrument's settings record for the command line, and lists what
 * each model's settings take. Every write takes one path: the record is read whole, FIELD=VALUE
 * assignments or a snapshot file are applied to it, and WriteAndConfirm checks it, captures the
 * bytes sent, writes, then reads a fresh record back and compares field by field. Assignments are
 * parsed and checked before the instrument is read, so a bad one costs no exchange. An optional
 * SetWatch hears what was found and what is sent before the write, and the outcome after it. A
 * model without settings or input that does not parse returns 2; a refused record, a failed
 * exchange or a setting that did not stick returns 1.
 */
#include "cli/SettingsCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>

#include "models/RecordJournal.h"
#include "models/SettingsRecordAccess.h"
#include "platform/ShownText.h"
#include "platform/TextFile.h"
#include "serial/CSerialPort.h"

namespace {

constexpr const char* kCommError = "Error Communicating to Module, Check Serial and Power Cables";
constexpr const char* kWriteRefused = "Unable To Communicate, Check Power & Cable";

// Values read from an instrument are single precision: printed as the
// shortest text of the float, "8.309" rather than "8.309000015258789".
std::string RecordValueText(const FieldValue& value) {
    // Only values that are exactly a float get the short form: 8.309 read as a float widens to
    // 8.309000015258789, narrows back to the same float and prints as "8.309"; a double such as
    // 0.1 that no float equals, or a non-finite one, goes to FieldValueText.
    if (const double* d = std::get_if<double>(&value)) {
        const float f = static_cast<float>(*d);
        if (std::isfinite(*d) && static_cast<double>(f) == *d) {
            std::array<char, 32> text{};
            const auto end = std::to_chars(text.data(), text.data() + text.size(), f).ptr;
            return std::string(text.data(), end);
        }
    }
    return FieldValueText(value);
}

// The first part lists only fields that are settings, by their record names; the second is the
// record's own label and text pairs, and both pass through ShownText because the values come from
// the instrument.
void PrintSettings(const SettingsRecord& record, std::ostream& out) {
    out << "Record (the values set takes):\n";
    const auto fields = record.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].IsSetting())
            out << "  " << fields[i].name << " = "
                << vantrel::ShownText(RecordValueText(record.Get(i))) << "\n";
    out << "As the parameter dialog shows them:\n";
    for (const auto& [label, text] : record.Shown())
        out << "  " << label << " = " << vantrel::ShownText(text) << "\n";
}

// The record's full read, tried as often as the dialog tries it.
bool ReadRecord(SettingsRecord& record, const DriverContext& context, std::ostream& err,
                std::string_view before = "") {
    // `before` prefixes the message, so a failed read-back says the write had already gone out.
    if (ReadSettings(record, context) == 0) return true;
    err << before << kCommError << "\n";
    return false;
}

struct Assignment {
    std::size_t field;
    FieldValue value;
};

// All or nothing: the first bad assignment prints why and yields nullopt, so no field is set. Each
// is checked for an '=', a name that is a setting, a value its codec parses, the codec's refusal,
// then the record's allowed values. Only the first '=' splits, so "A=b=c" gives A the text "b=c";
// a field named twice keeps both and the later wins when applied in order. An empty list gives an
// empty vector, not nullopt.
std::optional<std::vector<Assignment>> ParseAssignments(const SettingsRecord& record,
                                                        const std::vector<std::string>& args,
                                                        std::ostream& err) {
    const auto fields = record.Fields();
    std::vector<Assignment> parsed;
    for (const std::string& arg : args) {
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            err << "expected FIELD=VALUE, got '" << arg << "'\n";
            return std::nullopt;
        }
        const std::string_view name = std::string_view(arg).substr(0, eq);
        const std::string_view text = std::string_view(arg).substr(eq + 1);
        const auto index = record.FieldIndex(name);
        // An unknown name and a field that is not a setting get the same message, listing every
        // setting.
        if (!index || !fields[*index].IsSetting()) {
            err << "'" << name << "' is not a setting; settings:";
            for (const auto& f : fields)
                if (f.IsSetting()) err << " " << f.name;
            err << "\n";
            return std::nullopt;
        }
        const SettingsField& field = fields[*index];
        const auto value = field.codec->parse(text);
        if (!value) {
            err << "'" << text << "' is not a valid value for " << name;
            // "5.5" for whole seconds: say what the setting takes.
            if (field.allowed) err << " (it must be " << AllowedText(*field.allowed) << ")";
            err << "\n";
            return std::nullopt;
        }
        if (const auto why = field.codec->refusal(field.settingKey, *value)) {
            err << name << " " << *why << "\n";
            return std::nullopt;
        }
        if (const auto why = record.AllowedRefusal(*index, *value)) {
            err << name << " " << *why << "\n";
            return std::nullopt;
        }
        parsed.push_back({*index, *value});
    }
    return parsed;
}

// Why the record cannot go out as it stands: the dialog's checks, then each
// setting's own wire form (an instrument's NaN is not written back as 0).
std::optional<std::string> Refusal(const SettingsRecord& record) {
    // The first problem found is returned: the record's own check, then the first setting whose
    // value its codec will not put on the wire.
    if (auto problem = record.Check()) return problem;
    const auto fields = record.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].IsSetting()) continue;
        if (const auto why = fields[i].codec->refusal(fields[i].settingKey, record.Get(i)))
            return std::string(fields[i].name) + " " + *why;
    }
    return std::nullopt;
}

// Each written setting that the read-back does not hold; a note for each
// value the wire form rounded on the way.
int ReportReadBack(const SettingsRecord& sent, const SettingsRecord& read, std::ostream& err) {
    // A rounding note is printed for each sent value the codec rounds, whether or not it then
    // sticks; the codec's sameAfterWrite, not plain equality, decides whether the read-back holds
    // what was sent. Returns how many did not.
    int missed = 0;
    const auto fields = sent.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        if (!field.IsSetting()) continue;
        const FieldValue value = sent.Get(i);
        if (const auto rounding = field.codec->rounding(field.settingKey, value))
            err << "note: " << field.name << " " << FieldValueText(value) << " " << *rounding
                << "\n";
        if (field.codec->sameAfterWrite(field.settingKey, value, read.Get(i))) continue;
        ++missed;
        err << field.name << " did not stick: sent " << FieldValueText(value)
            << ", the instrument reports " << vantrel::ShownText(RecordValueText(read.Get(i)))
            << "\n";
    }
    return missed;
}

// Keeps the bytes that went out on a port while it lives, passing them on
// to whatever listened before (a trace).
class SentRecorder {
public:
    // Replaces the port's tap with one that keeps Sent bytes and forwards every call to the
    // earlier tap; the destructor puts the earlier one back. The lambda captures `this`, so
    // copying is deleted, and the recorder must not outlive the port it holds by reference.
    explicit SentRecorder(CSerialPort& port) : port_(port), previous_(port.CurrentTap()) {
        port_.SetTap([this](TapDirection direction, std::string_view data, vantrel::Duration at) {
            if (direction == TapDirection::Sent) bytes.append(data);
            if (previous_) previous_(direction, data, at);
        });
    }
    ~SentRecorder() { port_.SetTap(previous_); }
    SentRecorder(const SentRecorder&) = delete;
    SentRecorder& operator=(const SentRecorder&) = delete;

    std::string bytes;

private:
    CSerialPort& port_;
    CSerialPort::Tap previous_;
};

// The line went away during the write (an instrument or a bridge switched
// off): says so, and which settings went out whole before it did. False
// when every setting had gone out, so that the read-back's failure is what
// is reported.
bool ReportInterruptedWrite(const SettingsRecord& record, const std::string& sent,
                            std::ostream& err) {
    // Each setting's command is rebuilt from the record and searched for in the captured bytes;
    // one found counts as gone out whole, and sorting by offset gives the order sent. With
    // settings A, B and C, A's command found at 40, B's at 10 and C's nowhere, it reports "B, A"
    // and returns true.
    const auto fields = record.Fields();
    // Where each setting's command went out whole, in the order it went.
    std::vector<std::pair<std::size_t, std::string_view>> whole;
    std::size_t settings = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].IsSetting()) continue;
        ++settings;
        const std::string command = fields[i].codec->command(fields[i].settingKey, record.Get(i));
        if (const std::size_t at = sent.find(command); at != std::string::npos)
            whole.emplace_back(at, fields[i].name);
    }
    // A record with no settings expects none and finds none, so it also returns false.
    if (whole.size() == settings) return false;
    std::sort(whole.begin(), whole.end());
    err << "The write was interrupted: the line to the instrument was lost";
    if (sent.empty()) {
        err << " before anything was sent.\n";
    } else if (whole.empty()) {
        // Cut short, or a line whose writes are framed otherwise (N2): either
        // way none can be named as sent.
        err << " part way through the write; no setting is known to have gone out whole.\n";
    } else {
        err << ". Sent before it stopped: ";
        for (std::size_t i = 0; i < whole.size(); ++i) err << (i ? ", " : "") << whole[i].second;
        err << "; the other settings were not sent.\n";
    }
    return true;
}

// A model without a settings factory gets a message and nullptr; callers turn that into exit 2, or
// false when only checking.
std::unique_ptr<SettingsRecord> RecordOf(const ModelBinding& model, const ModelVariant& variant,
                                         std::ostream& err) {
    if (!model.settings) {
        err << "the " << InfoOf(model.model).name << " has no settings to read or write yet\n";
        return nullptr;
    }
    return model.settings(variant);
}

}  // namespace

int GetSettings(const ModelBinding& model, const ModelVariant& variant,
                const DriverContext& context, bool json, std::ostream& out, std::ostream& err) {
    auto record = RecordOf(model, variant, err);
    if (!record) return 2;
    if (!ReadRecord(*record, context, err)) return 1;
    if (json)
        out << record->Json() << "\n";
    else
        PrintSettings(*record, out);
    return 0;
}

namespace {

// Tells the watch, if any, how a set ended.
struct WatchEnd {
    // A null watch is ignored, so every exit path can call end without testing it.
    SetWatch* watch;
    void operator()(const std::string& result, const SetWatch::Values& left = {}) const {
        if (watch) watch->Written(result, left);
    }
};

// The last steps of every set: the dialog's checks, the write, and the
// read-back that confirms it. `found` is what the instrument held.
int WriteAndConfirm(const ModelBinding& model, const ModelVariant& variant,
                    const DriverContext& context, const SettingsRecord& record,
                    const std::string& foundJson, std::ostream& out, std::ostream& err,
                    SetWatch* watch) {
    // Checked before the watch hears of the write, so a record refused here is never reported as
    // being written.
    if (const auto problem = Refusal(record)) {
        err << *problem << "; nothing was sent\n";
        return 1;
    }
    if (watch)
        watch->Writing(SettingsJournalValues(record, foundJson), SettingsJournalValues(record),
                       foundJson);
    const WatchEnd end{watch};
    // A write that stopped (a refused N2 write, a unit that did not answer
    // the read it needs first) is a failure: what came after was never sent,
    // whatever a read-back would find.
    std::optional<SentRecorder> sent;
    // Only a context with a port is recorded, and only then is loss of the line looked for; the
    // recorder lives until return, but its bytes are examined right after the write.
    if (context.port) sent.emplace(*context.port);
    if (record.WriteClearsTotals())
        err << "note: the total units change, so the totals are cleared with the write\n";
    const int written = record.Write(context, NoProgress()).result;
    // Loss of the line is tested before the write's own result; when the line closed but every
    // command was found, the function goes on to the refusal or the failed read-back instead.
    if (sent && !context.port->IsOpen() && ReportInterruptedWrite(record, sent->bytes, err)) {
        end("interrupted: the line to the instrument was lost during the write");
        return 1;
    }
    if (written != 0) {
        err << kWriteRefused << "\n";
        end("failed: the instrument refused the write");
        return 1;
    }
    // A fresh record, so the comparison is with what the instrument now holds and not with the
    // values just set.
    auto readBack = model.settings(variant);
    if (!ReadRecord(*readBack, context, err, "written, but the read-back failed: ")) {
        end("written, but the read-back failed");
        return 1;
    }
    if (ReportReadBack(record, *readBack, err) > 0) {
        end("written, but some settings did not stick", SettingsJournalValues(*readBack));
        return 1;
    }
    end("done", SettingsJournalValues(*readBack));
    out << "Parameters loaded and read back:\n";
    PrintSettings(*readBack, out);
    return 0;
}

}  // namespace

int SetSettings(const ModelBinding& model, const ModelVariant& variant,
                const DriverContext& context, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err, SetWatch* watch) {
    // Assignments are parsed on a record not yet read; the as-found JSON is taken after the read
    // but before they are applied, so the watch hears what was there before this run. An empty
    // list still writes the record back unchanged.
    auto record = RecordOf(model, variant, err);
    if (!record) return 2;
    const auto assignments = ParseAssignments(*record, args, err);
    if (!assignments) return 2;
    if (!ReadRecord(*record, context, err)) return 1;
    const std::string foundJson = record->Json();
    for (const auto& a : *assignments) record->Set(a.field, a.value);
    return WriteAndConfirm(model, variant, context, *record, foundJson, out, err, watch);
}

int SaveSettings(const ModelBinding& model, const ModelVariant& variant,
                 const DriverContext& context, const std::string& path, std::ostream& out,
                 std::ostream& err) {
    auto record = RecordOf(model, variant, err);
    if (!record) return 2;
    if (!ReadRecord(*record, context, err)) return 1;
    std::string error;
    if (!vantrel::WriteTextFile(path, SnapshotJson(IdentityOf(model.model, variant), *record),
                                error)) {
        err << "cannot write " << path << ": " << error << "\n";
        return 1;
    }
    out << "Settings saved to " << path << "\n";
    return 0;
}

bool CheckSettingsFile(const ModelBinding& model, const ModelVariant& variant,
                       const std::string& text, std::ostream& err) {
    const auto record = RecordOf(model, variant, err);
    if (!record) return false;
    // The text is loaded onto a record never read from the instrument, so a file can be checked
    // before any port is opened.
    const SnapshotLoad load = LoadSnapshot(text, IdentityOf(model.model, variant), *record);
    if (!load.loaded) err << load.error << "\n";
    return load.loaded;
}

int SetSettingsFromFile(const ModelBinding& model, const ModelVariant& variant,
                        const DriverContext& context, const std::string& text,
                        const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                        SetWatch* watch) {
    auto record = RecordOf(model, variant, err);
    if (!record) return 2;
    const auto assignments = ParseAssignments(*record, args, err);
    if (!assignments) return 2;
    if (!ReadRecord(*record, context, err)) return 1;
    // The instrument's values are kept before the snapshot is loaded onto the record, for the
    // comparison below; assignments are applied after the file, so command-line values win over
    // it.
    const std::vector<FieldValue> instrument = FieldValues(*record);
    const std::string foundJson = record->Json();
    const SnapshotLoad load = LoadSnapshot(text, IdentityOf(model.model, variant), *record);
    if (!load.loaded) {
        err << load.error << "\n";
        return 2;
    }
    for (const auto& note : load.notes) err << "note: " << note << "\n";
    for (const auto& a : *assignments) record->Set(a.field, a.value);
    const auto differences = SettingDifferences(instrument, *record);
    // Rewriting settings the instrument already holds gains nothing and
    // costs every setting a round through its wire form.
    if (differences.empty()) {
        out << "The instrument already holds these settings.\nNothing was sent.\n";
        return 0;
    }
    for (const auto& d : differences)
        out << "  " << d.field << ": " << d.before << " -> " << d.after << "\n";
    return WriteAndConfirm(model, variant, context, *record, foundJson, out, err, watch);
}

namespace {

// "Name (what it takes)" of every setting of the variant's record.
std::vector<std::string> SettingEntries(const ModelBinding& model, const ModelVariant& variant) {
    // A field's allowed values are preferred over its free "takes" text; a field with neither is
    // listed by name alone.
    std::vector<std::string> entries;
    const auto record = model.settings(variant);
    for (const SettingsField& field : record->Fields()) {
        if (!field.IsSetting()) continue;
        std::string entry(field.name);
        if (field.allowed)
            entry += " (" + AllowedText(*field.allowed) + ")";
        else if (!field.takes.empty())
            entry += " (" + std::string(field.takes) + ")";
        entries.push_back(std::move(entry));
    }
    return entries;
}

// `heading` then the entries, wrapped to `width` with continuation lines
// indented.
void AppendWrapped(std::string& out, const std::string& heading,
                   const std::vector<std::string>& entries, std::size_t width) {
    // Entries are split into words, so one entry can break across lines. A word that would pass
    // `width` starts a new line indented by four, unless the line holds four characters or fewer,
    // so a word wider than `width` still goes on. With width 20, "  dune:" plus " Address" makes
    // 15 and stays; " (0-255)" would make 23, so "    (0-255)" starts the next line.
    std::string line = "  " + heading + ":";
    for (const std::string& entry : entries) {
        std::istringstream words(entry);
        for (std::string word; words >> word;) {
            const std::string piece = " " + word;
            if (line.size() + piece.size() > width && line.size() > 4) {
                out += line + "\n";
                line = "    " + word;
            } else {
                line += piece;
            }
        }
    }
    out += line + "\n";
}

}  // namespace

std::string SettingsListing(std::size_t width) {
    std::string out;
    for (const ModelBinding& model : ModelBindings()) {
        if (!model.settings) continue;
        // Variants with the same settings share one line.
        std::vector<std::pair<std::vector<std::string>, std::vector<std::string_view>>> groups;
        for (const ModelVariant& variant : model.variants) {
            auto entries = SettingEntries(model, variant);
            auto same = std::find_if(groups.begin(), groups.end(),
                                     [&](const auto& g) { return g.first == entries; });
            if (same == groups.end()) same = groups.insert(groups.end(), {std::move(entries), {}});
            same->second.push_back(variant.cliName);
        }
        for (const auto& [entries, variants] : groups) {
            std::string heading(InfoOf(model.model).cliName);
            // Variant names join the heading only when the variants fall into more than one group,
            // as in "dune --variant bn|mb".
            if (groups.size() > 1) {
                heading += " --variant ";
                for (std::size_t i = 0; i < variants.size(); ++i)
                    heading += (i ? "|" : "") + std::string(variants[i]);
            }
            AppendWrapped(out, heading, entries, width);
        }
    }
    return out;
}

// Checks assignments against the variant's record without touching the instrument; an empty list
// is refused here, though SetSettings itself would accept it.
bool CheckAssignments(const ModelBinding& model, const ModelVariant& variant,
                      const std::vector<std::string>& assignments, std::ostream& err) {
    if (assignments.empty()) {
        err << "give at least one FIELD=VALUE\n";
        return false;
    }
    const auto record = RecordOf(model, variant, err);
    return record && ParseAssignments(*record, assignments, err).has_value();
}
