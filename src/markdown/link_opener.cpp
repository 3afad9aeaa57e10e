#include "markdown/link_opener.h"

#include <QDesktopServices>

namespace link_opener {

bool isOpenable(const QUrl& url) {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openLink(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isOpenable(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace link_opener
