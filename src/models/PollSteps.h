#pragma once
// The steps every model's poll shares.
#include "devices/ReadRetry.h"
#include "devices/RecordField.h"
#include "models/PollOutcome.h"

// The failure of a poll whose full read failed: the box, then Auto Poll
// unchecked.
inline void FailLikeEveryPoll(PollOutcome& outcome) {
    outcome.failureText = kPollFailedText;
    outcome.failureCaption = kPollFailedCaption;
    outcome.uncheckAutoPoll = true;
}

// The full read a poll starts with (two attempts unless the model makes
// fewer). False, with the common failure in `outcome`, when it failed;
// else the record's JSON is in `outcome`.
template <class Device, class Record>
bool ReadForPoll(Device& device, Record& record, PollOutcome& outcome, int attempts = 2) {
    outcome.result = ReadWithRetry([&] { return device.ReadAll(record); }, attempts);
    if (outcome.Failed()) {
        FailLikeEveryPoll(outcome);
        return false;
    }
    outcome.recordJson = RecordJson(record);
    return true;
}
