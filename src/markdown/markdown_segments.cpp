#include "markdown/markdown_segments.h"

namespace {

bool isBlank(QChar c) {
    return c.isSpace();
}

// The length of the fence that opens a line at `lineStart` (``` or ~~~, up to three spaces of
// indent), or 0.
qsizetype fenceAt(QStringView text, qsizetype lineStart, QChar* fenceChar) {
    qsizetype i = lineStart;
    while (i < text.size() && i - lineStart < 3 && text[i] == u' ')
        ++i;
    if (i >= text.size() || (text[i] != u'`' && text[i] != u'~'))
        return 0;
    const QChar c = text[i];
    qsizetype n = 0;
    while (i + n < text.size() && text[i + n] == c)
        ++n;
    if (n < 3)
        return 0;
    *fenceChar = c;
    return n;
}

qsizetype lineEnd(QStringView text, qsizetype from) {
    const qsizetype nl = text.indexOf(u'\n', from);
    return nl < 0 ? text.size() : nl;
}

// The end (after the closing line) of a fenced block opened on the line at `lineStart`.
qsizetype fencedBlockEnd(QStringView text, qsizetype lineStart, QChar fenceChar, qsizetype n) {
    qsizetype pos = lineEnd(text, lineStart);
    while (pos < text.size()) {
        const qsizetype start = pos + 1;
        const qsizetype end = lineEnd(text, start);
        QChar c;
        const qsizetype closing = fenceAt(text, start, &c);
        if (closing >= n && c == fenceChar &&
            text.mid(start, end - start).trimmed().size() == closing)
            return end;
        pos = end;
    }
    return text.size();
}

qsizetype runLength(QStringView text, qsizetype at, QChar c) {
    qsizetype n = 0;
    while (at + n < text.size() && text[at + n] == c)
        ++n;
    return n;
}

// The closing delimiter `close` after `from`, skipping backslash escapes; -1 when absent.
qsizetype findClosing(QStringView text, qsizetype from, QStringView close) {
    for (qsizetype i = from; i + close.size() <= text.size(); ++i) {
        if (text.mid(i, close.size()) == close)
            return i;
        if (text[i] == u'\\' && close[0] != u'\\')
            ++i;
    }
    return -1;
}

} // namespace

QList<MarkdownSegment> findMarkdownSegments(QStringView text) {
    QList<MarkdownSegment> segments;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (i == 0 || text[i - 1] == u'\n') {
            QChar fenceChar;
            if (const qsizetype n = fenceAt(text, i, &fenceChar)) {
                const qsizetype end = fencedBlockEnd(text, i, fenceChar, n);
                segments.append({MarkdownSegment::Kind::Code, i, end - i, {}});
                i = end;
                continue;
            }
        }
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'(' || next == u'[') {
                const bool display = next == u'[';
                const qsizetype close = findClosing(text, i + 2, display ? u"\\]" : u"\\)");
                if (close >= 0) {
                    const QString tex = text.mid(i + 2, close - i - 2).trimmed().toString();
                    if (!tex.isEmpty()) {
                        segments.append({display ? MarkdownSegment::Kind::DisplayMath
                                                 : MarkdownSegment::Kind::InlineMath,
                                         i, close + 2 - i, tex});
                        i = close + 2;
                        continue;
                    }
                }
            }
            i += 2; // an escaped character is never a delimiter
            continue;
        }
        if (c == u'`') {
            const qsizetype n = runLength(text, i, c);
            qsizetype j = i + n;
            qsizetype close = -1;
            while ((j = text.indexOf(u'`', j)) >= 0) {
                const qsizetype m = runLength(text, j, c);
                if (m == n) {
                    close = j;
                    break;
                }
                j += m;
            }
            if (close < 0) {
                i += n;
                continue;
            }
            segments.append({MarkdownSegment::Kind::Code, i, close + n - i, {}});
            i = close + n;
            continue;
        }
        if (c == u'$') {
            if (i + 1 < text.size() && text[i + 1] == u'$') {
                const qsizetype close = findClosing(text, i + 2, u"$$");
                if (close >= 0) {
                    const QString tex = text.mid(i + 2, close - i - 2).trimmed().toString();
                    if (!tex.isEmpty()) {
                        segments.append(
                            {MarkdownSegment::Kind::DisplayMath, i, close + 2 - i, tex});
                        i = close + 2;
                        continue;
                    }
                }
                i += 2;
                continue;
            }
            if (i + 1 < text.size() && !isBlank(text[i + 1])) {
                // The next unescaped "$" on this line must be a valid closer.
                const qsizetype end = lineEnd(text, i);
                qsizetype j = i + 1;
                while (j < end && text[j] != u'$')
                    j += text[j] == u'\\' ? 2 : 1;
                if (j < end && !isBlank(text[j - 1]) &&
                    (j + 1 >= text.size() || !text[j + 1].isDigit()) &&
                    (j + 1 >= text.size() || text[j + 1] != u'$')) {
                    segments.append({MarkdownSegment::Kind::InlineMath, i, j + 1 - i,
                                     text.mid(i + 1, j - i - 1).toString()});
                    i = j + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    return segments;
}
