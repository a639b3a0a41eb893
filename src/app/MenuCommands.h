#pragma once
// Command numbers of the main window's menus (the Device commands are in the
// model table).
enum MenuCommand : int {
    kCmdAbout = 16,
    kCmdParameters = 32774,
    kCmdSetCommPort = 32775,
    kCmdAlarmStatus = 32776,
    kCmdExit = 32777,
    kCmdWwwSupport = 32779,
    kCmdEmailSupport = 32780,
    kCmdUsersGuide = 32796,
    kCmdTrafficMonitor = 32830,
    kCmdTrend = 32901,          // View > Trend
    kCmdReportDetails = 32902,  // Main > Report Details...
    kCmdChangeHistory = 32903,  // View > Change History
};
