/*
 * Splits and builds navigation locations by hand rather than through QUrl parsing. pathOf() and
 * queryOf() first cut off any "#" fragment, then split at the first "?", and queryOf() decodes
 * each "&"-separated pair with percent decoding only. build() is the inverse for a path and pairs,
 * percent-encoding every name and value.
 */
#include "shell/router/route_location.h"

#include <QUrl>

namespace route_location {

namespace {

QString withoutFragment(const QString& location) {
    const qsizetype hash = location.indexOf(QLatin1Char('#'));
    return hash < 0 ? location : location.left(hash);
}

} // namespace

QString pathOf(const QString& location) {
    const QString plain = withoutFragment(location);
    const qsizetype mark = plain.indexOf(QLatin1Char('?'));
    return mark < 0 ? plain : plain.left(mark);
}

QList<QPair<QString, QString>> queryOf(const QString& location) {
    const QString plain = withoutFragment(location);
    const qsizetype mark = plain.indexOf(QLatin1Char('?'));
    QList<QPair<QString, QString>> items;
    if (mark < 0)
        return items;
    // Empty parts are skipped, so "?a=1&&b=2" gives two items and a bare "?" gives none.
    const QStringList parts = plain.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        // A part with no "=" is a name with an empty value; otherwise only the first "=" splits,
        // so "k=a=b" gives ("k", "a=b").
        if (equals < 0)
            items.append({decode(part), QString()});
        else
            items.append({decode(part.left(equals)), decode(part.mid(equals + 1))});
    }
    return items;
}

QString decode(const QString& component) {
    // The escapes are decoded as UTF-8 bytes: "%2B" becomes "+", while a literal "+" is kept as it
    // is.
    return QUrl::fromPercentEncoding(component.toUtf8());
}

QString build(const QString& path, const QList<QPair<QString, QString>>& query) {
    QString location = path;
    for (qsizetype i = 0; i < query.size(); ++i) {
        location.append(i == 0 ? QLatin1Char('?') : QLatin1Char('&'));
        // Only unreserved characters survive unescaped, so "&", "=", "?" and "#" in a value cannot
        // split it: ("to", "a&b") gives "?to=a%26b". An empty value is written as "flag=" and
        // reads back as the same pair.
        location.append(QString::fromLatin1(QUrl::toPercentEncoding(query[i].first)));
        location.append(QLatin1Char('='));
        location.append(QString::fromLatin1(QUrl::toPercentEncoding(query[i].second)));
    }
    return location;
}

} // namespace route_location
