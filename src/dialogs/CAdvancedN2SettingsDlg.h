#pragma once
// Scans the N2 line for instruments and gives one a new N2 address. The scan
// asks all 256 addresses in turn (about two minutes on an empty line); a
// close asked for meanwhile stops it after the address being asked and then
// closes the dialog, never in the middle of an exchange.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/CExchangeDialog.h"

class CAdvancedN2SettingsDlg : public CExchangeDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 170;
    static constexpr int kFoundListId = 1133;
    static constexpr int kProgressId = 1136;
    static constexpr int kScanId = 1132;
    static constexpr int kCurrentId = 1108;
    static constexpr int kNewAddressId = 1107;
    static constexpr int kAssignId = 3;
    static constexpr int kExitId = 1;

    // `current` is the address the dialog assigns from; 0 shows as kN2DefaultAddress.
    CAdvancedN2SettingsDlg(MainWindowLink& main, std::uint8_t current, QWidget* parent = nullptr);

    std::uint8_t CurrentAddress() const { return current_; }
    // True once the dialog ended with Exit.
    bool EndedWithExit() const { return exitChosen_; }
    // True once an instrument took a new address here: the program's target
    // must follow it however the dialog ends.
    bool AssignedAny() const { return assigned_; }

    void Scan();
    void Assign();

private:
    void ShowCurrent();
    void ShowFound();

    std::uint8_t current_;
    std::vector<std::string> found_;
    bool exitChosen_ = false;
    bool assigned_ = false;
};
