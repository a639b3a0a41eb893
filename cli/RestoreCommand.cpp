// vantrel-cli restore: puts an instrument back as a change journal entry
// found it. The entry's as-found settings go out through the same path as
// set --file (the same checks, the same read-back), which journals the
// restore as an entry of its own. The instrument connected is read first:
// when it is not the one the entry was made on, nothing is sent unless
// --force says so.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/CliJournal.h"
#include "cli/CliOptions.h"
#include "cli/OptionPairs.h"
#include "cli/Commands.h"
#include "cli/SettingsCommands.h"
#include "journal/ChangeJournal.h"
#include "journal/JournalReader.h"
#include "models/RecordJournal.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli restore --entry ID (--port N | --device PATH | --demo) [--force]\n"
    "       [--model M] [--n2-address N]\n"
    "  sends the settings the journal entry ID (see history --json) found on the\n"
    "  instrument, checked and read back as set --file does, and journals the restore.\n"
    "  The model and variant are the entry's. The instrument is read first; when its\n"
    "  serial number, version or N2 address is not the entry's, nothing is sent\n"
    "  unless --force is given\n";

constexpr const char* kCommError = "Error Communicating to Module, Check Serial and Power Cables";

// Usage and Refuse both exit 2. Usage adds the usage text, for a request that was malformed rather
// than one that cannot be carried out.
int Usage(const std::string& why) {
    std::fprintf(stderr, "vantrel-cli restore: %s\n%s", why.c_str(), kUsage);
    return 2;
}

int Refuse(const std::string& why) {
    std::fprintf(stderr, "vantrel-cli restore: %s\n", why.c_str());
    return 2;
}


// Removes only the first copy of `name`; any further copies stay in args and go on with the rest
// to the target's own parsing.
bool TakeFlag(CliArgs& args, const std::string& name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

}  // namespace

int RunRestore(const CliArgs& given) {
    CliArgs args = given;
    // Help is looked for before anything is parsed, so it wins over any other argument, valid or
    // not.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    std::optional<std::string> id;
    std::optional<std::string> model;
    std::optional<std::string> variant;
    // A false return is reported as the option lacking its value; an option not given at all
    // leaves its optional empty, which is why a missing --entry is caught separately below.
    if (!TakeOptionValue(args, "--entry", id)) return Usage("--entry needs a value");
    if (!TakeOptionValue(args, "--model", model)) return Usage("--model needs a value");
    if (!TakeOptionValue(args, "--variant", variant)) return Usage("--variant needs a value");
    const bool force = TakeFlag(args, "--force");
    if (!id) return Usage("give --entry ID (the id history --json shows)");

    // A journal read error is printed only when the entry is not found, so entries that could be
    // read are still usable.
    const std::string folder = ChangeJournal::DefaultFolder();
    const JournalRead read = ReadJournal(folder);
    const auto entry = FindJournalEntry(read.entries, *id);
    if (!entry) {
        if (!read.error.empty())
            std::fprintf(stderr, "vantrel-cli restore: %s\n", read.error.c_str());
        return Refuse("no entry " + *id + " in the change journal (" + folder + ")");
    }
    if (const auto refusal = RestoreRefusal(*entry)) return Refuse(*refusal);
    // The same lookup resolves --model, so any name of the entry's model is accepted, while
    // --variant must match the entry's text exactly.
    const auto entryModel = ModelByAnyName(entry->intent.model);
    if (!entryModel) return Refuse("entry " + *id + " names no known model");
    // The model and variant are the entry's: one given otherwise is a mistake.
    if (model && ModelByAnyName(*model) != entryModel)
        return Usage("entry " + *id + " is of the " + entry->intent.model + ", not '" + *model +
                     "'");
    if (variant && *variant != entry->intent.variant)
        return Usage("entry " + *id + " is of variant '" + entry->intent.variant + "', not '" +
                     *variant + "'");

    // The arguments StartInstrumentCommand gets are rebuilt: the entry's model by its CLI name,
    // its variant if it has one, its N2 address unless --n2-address was given, then the remaining
    // arguments, whose errors target parsing reports. An entry with N2 address 3 and no
    // --n2-address adds "--n2-address 3".
    CliArgs targetArgs{"--model", std::string(InfoOf(*entryModel).cliName)};
    if (!entry->intent.variant.empty()) {
        targetArgs.push_back("--variant");
        targetArgs.push_back(entry->intent.variant);
    }
    // A DuneN2 is reached at the address the entry names, unless told.
    const bool n2Given = std::find(args.begin(), args.end(), "--n2-address") != args.end();
    if (!n2Given && !entry->intent.n2Address.empty()) {
        targetArgs.push_back("--n2-address");
        targetArgs.push_back(entry->intent.n2Address);
    }
    targetArgs.insert(targetArgs.end(), args.begin(), args.end());
    const CommandStart start = StartInstrumentCommand(
        targetArgs,
        {"restore", kUsage, false, [](const ModelBinding& b) { return b.settings != nullptr; },
         "has no settings to restore"});
    if (!start.target) return start.exitCode;
    const CliTarget& target = *start.target;
    const ModelBinding& binding = BindingOf(*target.model);
    // The entry's as-found settings are checked against the variant's record before the port is
    // opened, so an entry that no longer loads exits 2 with nothing sent.
    if (!CheckSettingsFile(binding, *target.variant, RestoreSettingsFile(*entry), std::cerr))
        return 2;
    if (entry->Interrupted())
        std::fprintf(stderr,
                     "vantrel-cli restore: note: entry %s was interrupted; the settings it found "
                     "were read before its change began\n",
                     id->c_str());

    CSerialPort port;
    if (!OpenTarget(target, port)) return 1;
    // Every return below first sets its exit code as the port's exchange result, so the guard
    // closes the exchange with what the command returns.
    CSerialPort::ExchangeGuard guard(port, "Restore");
    CliDriverState state(target);
    const DriverContext context = state.Context(port);

    // Which instrument is this? Read before anything is sent.
    auto record = binding.settings(*target.variant);
    if (ReadSettings(*record, context) != 0) {
        std::fprintf(stderr, "%s\n", kCommError);
        port.SetExchangeResult(1);
        return 1;
    }
    // The connected instrument's identity goes through TakeJournalIdentity into a JournalIntent,
    // the type the entry's identity is held in, so the two compare like with like; when the record
    // gives no N2 address but the variant has one, the target's address is used.
    JournalIntent now;
    TakeJournalIdentity(now, record->Json());
    if (now.n2Address.empty() && target.variant->can.n2Address)
        now.n2Address = std::to_string(target.n2Address);
    const auto differences = IdentityDifferences(entry->intent, now);
    // The settings text depends on whether the identities matched; the note for --force below says
    // the other instrument keeps its own serial number.
    const std::string file = RestoreSettingsFile(*entry, differences.empty());
    if (!differences.empty()) {
        std::string listed;
        // Differences "a" and "b" are listed as "a, b".
        for (const std::string& d : differences) listed += (listed.empty() ? "" : ", ") + d;
        if (!force) {
            port.SetExchangeResult(2);
            return Refuse("the instrument connected is not the one of entry " + *id + ": " +
                          listed + "; nothing was sent (--force restores it all the same)");
        }
        std::fprintf(stderr,
                     "vantrel-cli restore: note: restoring onto another instrument (--force): "
                     "%s; it keeps its own serial number\n",
                     listed.c_str());
    }

    CliJournal journal("restore", target, port);
    journal.Intent().restoredFrom = *id;
    JournalSetWatch watch(journal);
    // No assignments are added, so only the file's settings go out; SetSettingsFromFile reads the
    // instrument again, sends only what differs and reads back, and its code is both the exchange
    // result and the exit code.
    const int result = SetSettingsFromFile(binding, *target.variant, context, file, {}, std::cout,
                                           std::cerr, &watch);
    port.SetExchangeResult(result);
    return result;
}
