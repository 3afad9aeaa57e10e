#pragma once

#include <QString>
#include <QUrl>

// The one way links in formatted text are opened: only http, https and mailto addresses that
// parse, in the default browser or mail program. Everything else (file:, custom schemes,
// relative or broken addresses) is refused.
namespace link_opener {

bool isOpenable(const QUrl& url);
// Returns whether the address was handed to the system. A mail link is handed on with its
// address only: mail programs honour a query (?attach=, ?body=, &cc=).
bool openLink(const QString& address);

} // namespace link_opener
