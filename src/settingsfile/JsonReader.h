#pragma once
// A small reader for the JSON documents the program writes itself (settings
// files). Numbers keep their text, so that each field converts it to its own
// type exactly; anything malformed is refused as a whole.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a number's text, or a string's bytes
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in file order

    // The member called `name`; null when there is none.
    const JsonValue* Member(std::string_view name) const;
};

// One name and value of an object (a struct rather than a pair, which could
// not hold the value's type before it is complete).
struct JsonMember {
    std::string name;
    JsonValue value;
};

// The document in `text`; none (with the reason in `error`) when it is not
// one JSON value, or nests deeper than a settings file ever does.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);
