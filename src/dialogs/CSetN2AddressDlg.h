#pragma once
// Chooses which N2 address the program talks to. No traffic: the main
// window takes the address when the dialog ends with Apply.
#include <cstdint>

#include "dialogs/CIdDialog.h"

class CSetN2AddressDlg : public CIdDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 159;
    static constexpr int kCurrentId = 1108;
    static constexpr int kNewAddressId = 1107;
    static constexpr int kApplyId = 1134;
    static constexpr int kCancelId = 2;

    // `address` is the target the window has; 0 shows as kN2DefaultAddress.
    explicit CSetN2AddressDlg(std::uint8_t address, QWidget* parent = nullptr);

    std::uint8_t Address() const { return address_; }

private:
    void OnApply();

    std::uint8_t address_;
};
