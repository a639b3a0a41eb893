#pragma once
// The BACnet MS/TP check of the energy meter's network port: "Retrieve
// Parameters" reads the device name and every analog input and value and
// lists one line per object. Both buttons are greyed while the readback
// runs; a close asked for meanwhile (Close, Escape, the close box) waits
// until the readback has ended.
#include "dialogs/CExchangeDialog.h"
#include "netproto/MstpReadback.h"

class CDuneBNMstpRxDlg : public CExchangeDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 172;
    static constexpr int kObjectListId = 1144;
    static constexpr int kRetrieveId = 1142;
    static constexpr int kCloseId = 1;

    explicit CDuneBNMstpRxDlg(MainWindowLink& main, QWidget* parent = nullptr);

    // "Retrieve Parameters"; how the last readback ended.
    void Retrieve();
    vantrel::netproto::MstpReadbackEnd LastEnd() const { return lastEnd_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    vantrel::netproto::MstpReadbackEnd lastEnd_ = vantrel::netproto::MstpReadbackEnd::PortClosed;
};
