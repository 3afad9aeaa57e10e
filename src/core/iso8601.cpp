/*
 * Turns the service's ISO 8601 text into a QDateTime, or into nothing when the text does not fit
 * the pattern or names an impossible date or time.
 */
#include "core/iso8601.h"

#include <QRegularExpression>
#include <QTimeZone>

std::optional<QDateTime> parseIso8601(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction becomes milliseconds: ".5" is padded to "500", and ".123456" is cut to "123".
    const QString fraction = m.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).isEmpty() ? 0 : fraction.toInt());
    // The pattern takes any two digits, so a month 13 or an hour 25 matches and is refused only
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, QTimeZone::utc());
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = QString(zone).remove(QLatin1Char(':'));
    const int hours = digits.mid(1, 2).toInt();
    const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
    // An offset of "+05:30" gives 5*3600 + 30*60 = 19800 seconds east; the result is then the same
    // instant in UTC.
    const QDateTime local(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    return local.toUTC();
}
