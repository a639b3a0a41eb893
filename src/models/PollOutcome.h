#pragma once
// What one poll of an instrument shows, without any window: the page writes
// in order, and on failure the message, its caption and what the window does
// about it. The main window applies it to its page; vantrel-cli poll prints
// the same writes, so the two cannot disagree.
#include <string>
#include <vector>

struct PageWrite {
    enum class Kind { Text, Markup };
    std::string id;  // page element id
    Kind kind = Kind::Text;
    std::string value;
};

struct PollOutcome {
    int result = 0;  // 0 shown; else the failing read's result code
    std::vector<PageWrite> writes;
    // On failure: the box, whether Auto Poll is unchecked, and what pane 0
    // shows (empty: unchanged).
    std::string failureText;
    std::string failureCaption;
    bool uncheckAutoPoll = false;
    std::string pane0;
    // The record the poll read, as JSON (vantrel-cli poll --json).
    std::string recordJson;

    void Text(std::string id, std::string value) {
        writes.push_back({std::move(id), PageWrite::Kind::Text, std::move(value)});
    }
    void Markup(std::string id, std::string value) {
        writes.push_back({std::move(id), PageWrite::Kind::Markup, std::move(value)});
    }
    bool Failed() const { return result != 0; }
};

// The main window's failure of a poll whose reads failed twice.
inline constexpr const char* kPollFailedText = "Communication Error, Check Cables & Try Again";
inline constexpr const char* kPollFailedCaption = "Comm Error";
