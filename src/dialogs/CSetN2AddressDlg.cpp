/*
 * Dialog for picking an N2 address from a list of 1 to kN2LastAddress, with the current address
 * shown in a text field. Apply stores the selected address and accepts; Cancel rejects and leaves
 * address_ as it was built.
 */
#include "dialogs/CSetN2AddressDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/N2Scan.h"
#include "dialogs/NetworkDialogParts.h"

CSetN2AddressDlg::CSetN2AddressDlg(std::uint8_t address, QWidget* parent)
    : CIdDialog(parent), address_(address == 0 ? kN2DefaultAddress : address) {
    setWindowTitle(QStringLiteral("N2 Device Configuration"));
    auto* body = new QVBoxLayout(this);
    body->addWidget(NewSettingGroup(
        *this, {QStringLiteral("Select Target Address"), QStringLiteral("Current Address:"),
                kCurrentId, QStringLiteral("255"), QStringLiteral("New Address:"), kNewAddressId}));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* apply = Add(kApplyId, new QPushButton(QStringLiteral("Apply"), this));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &CSetN2AddressDlg::OnApply);
    auto* cancel = Add(kCancelId, new QPushButton(QStringLiteral("Cancel"), this));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    body->addLayout(buttons);
    InstallKeyboardFilter({});

    FillNumberRows(*this, kNewAddressId, 1, kN2LastAddress);
    // Row is address minus one because the list starts at 1; address 3, for example, selects row
    // 2.
    SelectRow(kNewAddressId, address_ - 1);
    SetText(kCurrentId, QString::number(address_));
}

void CSetN2AddressDlg::OnApply() {
    const int row = SelectedRow(kNewAddressId);
    // With no row selected, Apply does nothing and the dialog stays open.
    if (row < 0) return;
    // The inverse mapping: row 2 gives address 3.
    address_ = static_cast<std::uint8_t>(row + 1);
    accept();
}
