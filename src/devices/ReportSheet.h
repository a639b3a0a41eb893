#pragma once
// What a commissioning report shows: which instrument, where and when, every
// setting as the parameter dialog shows it, and the live values of one poll.
#include <string>
#include <utility>
#include <vector>

#include "devices/RecordAccess.h"

struct ReportSheet {
    RecordIdentity identity;
    std::string firmware;
    std::string port;  // as the status bar names the connection
    std::string date;  // local date and time of the report
    std::vector<std::pair<std::string, std::string>> settings;  // label, text
    std::vector<std::pair<std::string, std::string>> live;      // label, text
    std::string liveNote;  // why there are no live values; empty when there are
};
