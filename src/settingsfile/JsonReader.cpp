/*
 * Parses JSON text into a JsonValue tree with a recursive-descent reader that walks one position
 * through the text. Document reads one value and allows only whitespace after it. It turns the
 * first recorded failure into an error that gives the offset where reading stopped. Value
 * dispatches on the first character to Object, Array, String, Literal or Number, which advance the
 * shared position and recurse with a depth count. Numbers keep their text and strings their
 * decoded bytes.
 */
#include "settingsfile/JsonReader.h"

#include <cctype>

namespace {

// A settings file is two levels deep; a deep nest is a damaged or hostile
// file, not a reason to run out of stack.
constexpr int kMaxDepth = 16;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document(std::string& error) {
        JsonValue value;
        if (!Value(value, 0)) {
            error = error_ + " at offset " + std::to_string(pos_);
            return std::nullopt;
        }
        SkipSpace();
        if (pos_ != text_.size()) {
            error = "unexpected text after the document at offset " + std::to_string(pos_);
            return std::nullopt;
        }
        return value;
    }

private:
    // Keeps only the first reason, so the outer calls that fail after it do not overwrite the
    // cause.
    bool Fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    // Only the four JSON whitespace characters are skipped.
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // An input such as "tru" fails here as an unknown word.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return Fail("unknown word");
        pos_ += word.size();
        return true;
    }

    // The top value has depth 0 and each object or array level adds 1, so nesting deeper than 16
    // levels is refused before recursing further. Any first character not handled below goes to
    // Number, which refuses anything that is not a digit or a minus sign.
    bool Value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return Fail("nested too deeply");
        SkipSpace();
        // Empty or all-whitespace text ends here with "unexpected end".
        if (pos_ >= text_.size()) return Fail("unexpected end");
        const char c = text_[pos_];
        if (c == '{') return Object(out, depth);
        if (c == '[') return Array(out, depth);
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return String(out.text);
        }
        if (c == 't' || c == 'f') {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out.kind = JsonValue::Kind::Null;
            return Literal("null");
        }
        return Number(out);
    }

    // Members are kept in file order, and a repeated name is kept twice; Member later finds the
    // first. A comma before '}' fails as "expected a name".
    bool Object(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Object;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a name");
            std::string name;
            if (!String(name)) return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
            ++pos_;
            JsonValue member;
            if (!Value(member, depth + 1)) return false;
            out.members.push_back({std::move(name), std::move(member)});
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // A comma before ']' leaves ']' for Value, which fails in Number as an unexpected character.
    bool Array(JsonValue& out, int depth) {
        out.kind = JsonValue::Kind::Array;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            JsonValue item;
            if (!Value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // The value of one hex digit in either case, or -1 for any other character.
    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Escapes below 0x100 stand for one byte each: that is how the
    // program writes an instrument's raw text. Others become UTF-8.
    bool String(std::string& out) {
        // Skips the opening quote. Bytes at or above 0x20, other than the quote and backslash, are
        // copied as they are, so UTF-8 text passes through unchanged.
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and reports an unterminated string.
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    // Needs four more characters, each a hex digit in either case.
                    if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
                    unsigned code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = HexDigit(text_[pos_++]);
                        if (d < 0) return Fail("bad \\u escape");
                        code = code * 16 + static_cast<unsigned>(d);
                    }
                    AppendCode(out, code);
                    break;
                }
                default:
                    return Fail("bad escape");
            }
        }
        return Fail("unterminated string");
    }

    static void AppendCode(std::string& out, unsigned code) {
        if (code < 0x100) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Follows the JSON number shape: an optional minus, digits, an optional fraction and an
    // optional signed exponent. "-", "1." and "1e" all fail, and the matched text is stored
    // unconverted.
    bool Number(JsonValue& out) {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            return pos_ > from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (!digits()) return Fail("unexpected character");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return Fail("bad number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return Fail("bad number");
        }
        out.kind = JsonValue::Kind::Number;
        out.text = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// A linear search; with a repeated name the first one wins.
const JsonValue* JsonValue::Member(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

// Each call uses a fresh Reader, so no position or error carries over between documents.
std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
    return Reader(text).Document(error);
}
