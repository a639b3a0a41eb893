#pragma once
// A command's own "--name VALUE" options, taken from the arguments the
// shared options left over.
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Commands.h"

// The options by name, or nullopt after printing a usage error (an unknown
// argument, a name given twice, or a name without its value).
inline std::optional<std::map<std::string, std::string>> ParseOptionPairs(
    const CliArgs& rest, std::initializer_list<std::string_view> names, const char* command,
    const char* usage) {
    std::map<std::string, std::string> values;
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "vantrel-cli %s: %s\n%s", command, why.c_str(), usage);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < rest.size(); i += 2) {
        bool known = false;
        for (const std::string_view name : names) known = known || rest[i] == name;
        if (!known) return refuse("unknown argument '" + rest[i] + "'");
        if (i + 1 >= rest.size()) return refuse(rest[i] + " needs a value");
        if (!values.emplace(rest[i], rest[i + 1]).second)
            return refuse(rest[i] + " is given twice");
    }
    return values;
}

// A whole decimal number from `lowest` to `highest`; nullopt otherwise.
inline std::optional<int> NumberIn(const std::string& text, int lowest, int highest) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// Takes "NAME VALUE" out of `args` into `value`. False on a NAME without its
// value (nothing taken); true, with `value` untouched, when NAME is absent.
inline bool TakeOptionValue(CliArgs& args, std::string_view name,
                            std::optional<std::string>& value) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != name) continue;
        if (i + 1 >= args.size() || args[i + 1].empty()) return false;
        value = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}
