#pragma once
// The set-up of a network meter's port through its service connection: the
// address and bit rate (and, for Modbus, the framing) as the instrument
// reports them, and buttons that assign the values chosen in the lists. An
// assignment is not answered; the read that follows it shows whether the
// instrument took it. Each assignment leaves one change journal entry.
#include <QString>

#include "dialogs/CExchangeDialog.h"
#include "journal/JournalEntry.h"

class CNetworkPortDlg : public CExchangeDialog {
    Q_OBJECT
public:
    static constexpr int kAddressId = 1140;
    static constexpr int kAddressListId = 1139;
    static constexpr int kAssignAddressId = 1137;
    static constexpr int kBitRateId = 1109;
    static constexpr int kBitRateListId = 1110;
    static constexpr int kAssignBitRateId = 1138;
    static constexpr int kFormatId = 1142;
    static constexpr int kFormatListId = 1143;
    static constexpr int kAssignFormatId = 1141;
    static constexpr int kCloseId = 2;

    // True once the first read of the port settings has run.
    bool IsSetUp() const { return setUp_; }

    void AssignAddress();
    void AssignBitRate();
    void AssignFormat();
    // Reads the instrument's settings into the static texts.
    void ShowPortSettings();

protected:
    // `addressGroup` names the protocol ("Set MS/TP Address"); `withFormat`
    // adds the Modbus framing.
    CNetworkPortDlg(MainWindowLink& main, const QString& caption, const QString& addressGroup,
                    bool withFormat, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    // Runs `write` and then the read, as one exchange; refused while the
    // line is busy or the dialog is closing. With `sent` (the setting
    // assigned, as the journal keeps it) the change journal keeps it too.
    template <class Write>
    void AssignThenShow(Write write, const JournalValues& sent);
    // The settings the static texts show, as the journal keeps them.
    JournalValues ShownValues();
    void ReadIntoTexts();

    bool withFormat_;
    bool setUpScheduled_ = false;
    bool setUp_ = false;
    bool readOnce_ = false;  // the texts show a read, not their first words
};

class CConfigureMSTPDlg : public CNetworkPortDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 171;
    explicit CConfigureMSTPDlg(MainWindowLink& main, QWidget* parent = nullptr);
};

class CConfigureModBusDlg : public CNetworkPortDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 173;
    explicit CConfigureModBusDlg(MainWindowLink& main, QWidget* parent = nullptr);
};
