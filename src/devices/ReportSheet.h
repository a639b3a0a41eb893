#pragma once
// What a commissioning report shows: which instrument, where and when, who
// made it, every setting as the parameter dialog shows it (what the
// instrument holds, and apart from it the edits not sent), and the live
// values of one poll under the labels the page gives them.
#include <string>
#include <utility>
#include <vector>

#include "devices/RecordAccess.h"

struct ReportSheet {
    using Rows = std::vector<std::pair<std::string, std::string>>;  // label, text

    RecordIdentity identity;
    std::string firmware;
    std::string serialNumber;  // the instrument's own; empty where it has none
    std::string port;          // the connection ("COM3 @ 1200bps", "demo simulator @ ...")
    std::string date;          // local date and time of the report
    std::string tag;           // the instrument's tag or location on the site
    std::string technician;
    Rows settings;
    std::string settingsNote;  // why the settings are not the instrument's; empty when they are
    Rows unsent;               // settings edited in the dialog and not sent, as edited
    Rows live;
    std::string liveNote;  // why there are no live values; empty when there are
};
