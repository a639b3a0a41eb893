#pragma once
// The Modbus readback window: three reads of the meter's 44 holding
// registers in the framing chosen, listed value by value, then PASS or FAIL.
// Opened from the page's link (no reference: only the replies are judged)
// or from the BN/MB parameter dialog's RS-485 test with its title and its
// settings as the reference.
#include <QString>
#include <optional>

#include "dialogs/CExchangeDialog.h"
#include "netproto/ModbusReference.h"

class CDuneMBModBusRxDlg : public CExchangeDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 174;
    static constexpr int kFramingListId = 1107;
    static constexpr int kResultListId = 1144;
    static constexpr int kRetrieveId = 1142;
    static constexpr int kCloseId = 1;

    CDuneMBModBusRxDlg(MainWindowLink& main, QWidget* parent = nullptr);

    // Set by the caller before the dialog runs.
    void SetTitle(const QString& title);
    void SetReference(const std::optional<vantrel::netproto::ModbusReference>& reference) {
        reference_ = reference;
    }

    // "Retrieve Parameters": the three passes and the verdict box.
    void Retrieve();

private:
    std::optional<vantrel::netproto::ModbusReference> reference_;
};
