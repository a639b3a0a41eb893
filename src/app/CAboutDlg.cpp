/*
 * Shows the about box. Both labels start with a placeholder text and are filled from the version
 * record only when it loads. ControlText lets callers read the labels back by control id.
 */
#include "app/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/CFileVersionInfo.h"
#include "app/pages/PageResources.h"

namespace {
const QString kPlaceholder = QStringLiteral("Filled In In About::InitDialog");
}

CAboutDlg::CAboutDlg(QWidget* parent, const VersionResource* module)
    : QDialog(parent),
      nameVersion_(new QLabel(kPlaceholder, this)),
      copyright_(new QLabel(kPlaceholder, this)) {
    setWindowTitle(QStringLiteral("About Vantrel"));
    nameVersion_->setTextFormat(Qt::PlainText);
    copyright_->setTextFormat(Qt::PlainText);

    auto* icon = new QLabel(this);
    icon->setPixmap(VantrelAppIcon().pixmap(32, 32));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(nameVersion_, 0, 1);
    layout->addWidget(copyright_, 1, 1);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CFileVersionInfo version;
    // When the version record can't be read, both labels keep the placeholder.
    if (version.Create(module)) {
        nameVersion_->setText(QString::fromStdString(ProductNameAndVersion(version)));
        copyright_->setText(QString::fromStdString(version.GetLegalCopyright()));
    }
}

QString CAboutDlg::ControlText(int id) const {
    switch (id) {
        case kIdNameVersion:
            return nameVersion_->text();
        case kIdCopyright:
            return copyright_->text();
        // kIdOk and any other id have no text to report and give an empty string.
        default:
            return QString();
    }
}
