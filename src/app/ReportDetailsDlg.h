#pragma once
// The site's part of a commissioning report: the instrument's tag or
// location and the technician's name. Asked when a report is made, filled
// with what was given last time (kept in the settings store), so a name
// typed once is there from then on and can still be changed.
#include <string>

class QWidget;

struct ReportDetails {
    std::string tag;
    std::string technician;
};

// The details given last time; empty the first time.
ReportDetails StoredReportDetails();
void StoreReportDetails(const ReportDetails& details);
// Shows the question filled with `details`; false when the user cancels
// (the details are then left as they were).
bool AskReportDetails(QWidget* parent, ReportDetails& details);
