#pragma once
// Where the Help menu sends the user: the product literature page (kept in
// the settings store as "SupportUrl" so a distributor can point it at its
// own page), the maker's web site, the support mailbox and postal address.
#include <QString>
#include <QStringList>

namespace SupportContact {
inline const QString kProductPage = QStringLiteral("https://www.vantrel.example/products/");
inline const QString kWebsite = QStringLiteral("https://www.vantrel.example/");
inline const QString kMailbox = QStringLiteral("support@vantrel.example");
inline const QString kEnquirySubject = QStringLiteral("Technical Support Enquiry");
inline const QStringList kPostalAddress = {QStringLiteral("Vantrel Instruments"),
                                           QStringLiteral("100 Meter Way"),
                                           QStringLiteral("Springfield, ST 00000")};
// The settings value that overrides kProductPage.
inline constexpr const char* kProductPageSetting = "SupportUrl";
}  // namespace SupportContact

// The product page to open: the stored address when it is a web address,
// else the default. Only http and https are taken, so a settings file can
// never make the program open a local file or run a handler of another
// scheme.
QString ProductPageUrl();

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& url);

// The support mailbox with the enquiry's subject, as a mailto address.
QString SupportMailUrl();
