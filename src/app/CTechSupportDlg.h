#pragma once
// The technical support window: the maker's logo, a link to its web site,
// a mail link to the support mailbox and the postal address. It has no
// buttons; Escape or the close box ends it.
#include <QDialog>

class QLabel;

class CTechSupportDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 160 };
    explicit CTechSupportDlg(QWidget* parent = nullptr);

    // The label holding the links (the tests click them through it).
    QLabel* LinksLabel() const { return links_; }

private:
    void OnLinkActivated(const QString& link);

    QLabel* links_;
};
