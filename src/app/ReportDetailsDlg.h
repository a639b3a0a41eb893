#pragma once
// The site's part of a commissioning report: the instrument's tag or
// location and the technician's name. Asked when a report is made, filled
// with what was given last time (kept in the settings store), so a name
// typed once is there from then on and can still be changed; Main > Report
// Details... changes them between reports.
#include <functional>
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
// Main > Report Details...: asks the details kept (through `ask`, or the
// question above when it is empty) and keeps the answer; true when the
// user gave one, false when cancelled (nothing changes then).
bool EditReportDetails(QWidget* parent, const std::function<bool(ReportDetails&)>& ask);
