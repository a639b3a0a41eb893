#include "app/CTechSupportDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/SupportContacts.h"
#include "ui/Services.h"

namespace {
// The page's colour, the same as the main window's headings.
const QString kTextStyle = QStringLiteral("color: #0078C0;");
// The links name what they do; the addresses are looked up when clicked, so
// only these two can ever be opened from here.
const QString kWebsiteLink = QStringLiteral("website");
const QString kEmailLink = QStringLiteral("email");

QString LinksMarkup() {
    return QStringLiteral(
               "<p>Visit our <a href=\"%1\">Website</a><br><a href=\"%2\">Email</a> "
               "Technical Support</p>")
        .arg(kWebsiteLink, kEmailLink);
}
}  // namespace

CTechSupportDlg::CTechSupportDlg(QWidget* parent) : QDialog(parent), links_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Technical Support"));
    setStyleSheet(kTextStyle);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral(":/logo.png")));

    links_->setObjectName(QStringLiteral("SupportLinks"));
    links_->setTextFormat(Qt::RichText);
    links_->setText(LinksMarkup());
    links_->setOpenExternalLinks(false);
    links_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(links_, &QLabel::linkActivated, this, &CTechSupportDlg::OnLinkActivated);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);

    auto* address = new QLabel(SupportContact::kPostalAddress.join(QLatin1Char('\n')), this);
    address->setObjectName(QStringLiteral("PostalAddress"));
    address->setTextFormat(Qt::PlainText);

    auto* top = new QHBoxLayout;
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addWidget(links_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(rule);
    layout->addWidget(address);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Neither a browser nor a mail program that is missing is reported: the
// window has nothing to say about it.
void CTechSupportDlg::OnLinkActivated(const QString& link) {
    if (link == kWebsiteLink)
        Shell().OpenUrl(SupportContact::kWebsite);
    else if (link == kEmailLink)
        Shell().OpenUrl(SupportMailUrl());
}
