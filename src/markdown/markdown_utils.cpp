/*
 * Prepares answer text for display. normaliseMarkdown uses the segments from findMarkdownSegments
 * to leave code and math untouched while turning underscore emphasis into asterisks.
 * _rawDisplayStreamText looks at the buffer's last lines and replaces a table still being received
 * with kTableMarker. displayStreamText hides first, then normalises the result.
 */
#include "markdown/markdown_utils.h"

#include "markdown/markdown_segments.h"

#include <QRegularExpression>
#include <QStringList>

namespace markdown_utils {

namespace {

// ASCII word characters only (no Unicode properties), as the emphasis rule has always been.
const QRegularExpression& underscoreEmphasis() {
    // The lazy capture stops at the next underscore and the lookarounds reject underscores
    // touching a word character, so "snake_case_name" never matches while "_word_" captures
    // "word".
    static const QRegularExpression re(QStringLiteral("(?<!\\w)_([^\\n_]+?)_(?!\\w)"));
    return re;
}

QStringView trimmedEnd(QStringView line) {
    qsizetype n = line.size();
    while (n > 0 && line[n - 1].isSpace())
        --n;
    return line.first(n);
}

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

bool isTableRow(const QString& line) {
    const QStringView r = trimmedEnd(line);
    return r.startsWith(u'|') && r.indexOf(u'|', 1) >= 0;
}

QString joined(const QStringList& lines, qsizetype count) {
    return lines.mid(0, count).join(u'\n');
}

// Hides the table whose rows run up to `row`: the text above it, then the marker.
QString hideTableFrom(const QStringList& lines, qsizetype row) {
    qsizetype first = row;
    // A blank line ends the walk, so an earlier table separated by a blank line stays visible.
    while (first > 0 && !isBlank(lines[first - 1]) && isTableRow(lines[first - 1]))
        --first;
    const QString above = joined(lines, first);
    if (first == 0 || isBlank(above))
        return kTableMarker;
    return above + QStringLiteral("\n\n") + kTableMarker;
}

} // namespace

QString normaliseMarkdown(const QString& text) {
    const QList<MarkdownSegment> protectedParts = findMarkdownSegments(text);
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    qsizetype part = 0;
    auto it = underscoreEmphasis().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = m.capturedEnd();
        // Matches and segments both come in increasing start order, so the segment index only
        // moves forward and each segment is passed at most once.
        while (part < protectedParts.size() &&
               protectedParts[part].start + protectedParts[part].length <= start)
            ++part;
        // This segment ends after the match starts; if it also starts before the match ends, the
        // two overlap.
        if (part < protectedParts.size() && protectedParts[part].start < end)
            continue; // inside or across code or math
        out.append(QStringView(text).mid(copied, start - copied));
        out.append(u'*').append(m.capturedView(1)).append(u'*');
        copied = end;
    }
    out.append(QStringView(text).mid(copied));
    return out;
}

QString _rawDisplayStreamText(const QString& streamBuffer) {
    if (streamBuffer.isEmpty())
        return streamBuffer;
    const QStringList lines = streamBuffer.split(u'\n');
    qsizetype last = lines.size() - 1;
    while (last >= 0 && isBlank(lines[last]))
        --last;
    if (last < 0)
        return streamBuffer;

    if (isTableRow(lines[last])) {
        const qsizetype after = lines.size() - 1 - last;
        // Splitting leaves an empty element after a final newline. "a\n|x|y|\n" gives after == 1,
        // so the row still counts as arriving; "|x|y|\n\n" gives after == 2, so the table is
        // shown.
        const bool unfinished = after == 0 || (streamBuffer.endsWith(u'\n') && after == 1);
        return unfinished ? hideTableFrom(lines, last) : streamBuffer;
    }
    if (trimmedEnd(lines[last]).startsWith(u'|')) {
        // A row whose second bar has not arrived yet, under a table that is arriving.
        qsizetype previous = last - 1;
        while (previous >= 0 && isBlank(lines[previous]))
            --previous;
        if (previous >= 0 && isTableRow(lines[previous]))
            return hideTableFrom(lines, previous);
    }
    const QStringView tail = trimmedEnd(lines.last());
    // A lone partial row such as "|ab" with no table above it is dropped until its closing bar
    // arrives.
    if (tail.startsWith(u'|') && !tail.endsWith(u'|'))
        return joined(lines, lines.size() - 1);
    return streamBuffer;
}

QString displayStreamText(const QString& streamBuffer) {
    return normaliseMarkdown(_rawDisplayStreamText(streamBuffer));
}

} // namespace markdown_utils
