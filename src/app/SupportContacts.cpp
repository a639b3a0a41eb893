/*
 * Builds the Help menu's addresses. The product page comes from the settings value when it passes
 * IsWebAddress and falls back to the default otherwise. The support mail address is a mailto URL
 * carrying the enquiry subject as a query item.
 */
#include "app/SupportContacts.h"

#include <QUrl>
#include <QUrlQuery>

#include "platform/CSettingsKey.h"

bool IsWebAddress(const QString& url) {
    // Strict parsing rejects malformed input outright rather than repairing it, so isValid is
    // false for such text.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

QString ProductPageUrl() {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    // When the key cannot be opened, the stored value is not consulted and the default is
    // returned.
    if (key.SetKey("Software\\Vantrel\\", false)) {
        const QString stored =
            QString::fromStdString(
                key.ReadString(SupportContact::kProductPageSetting, std::string()))
                .trimmed();
        if (IsWebAddress(stored)) return stored;
    }
    return SupportContact::kProductPage;
}

QString SupportMailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(SupportContact::kMailbox);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), SupportContact::kEnquirySubject);
    url.setQuery(query);
    // Full encoding percent-encodes the spaces in the subject.
    return url.toString(QUrl::FullyEncoded);
}
