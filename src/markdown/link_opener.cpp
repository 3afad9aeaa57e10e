#include "markdown/link_opener.h"

#include <QDesktopServices>

#include <optional>

namespace link_opener {

bool isOpenable(const QUrl& url) {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

namespace {

// What is handed to the system for an address, or nothing when it is refused.
std::optional<QUrl> target(const QString& address) {
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isOpenable(url))
        return std::nullopt;
    if (url.scheme().toLower() == u"mailto") {
        // A "?" written as %3F reads as a query to some mail programs too: it ends the address.
        QString mailbox = url.path(QUrl::FullyDecoded);
        if (const qsizetype query = mailbox.indexOf(u'?'); query >= 0)
            mailbox.truncate(query);
        url = QUrl();
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(mailbox, QUrl::DecodedMode);
        if (!isOpenable(url))
            return std::nullopt;
    }
    return url;
}

} // namespace

bool openLink(const QString& address) {
    const std::optional<QUrl> url = target(address);
    return url && QDesktopServices::openUrl(*url);
}

} // namespace link_opener
