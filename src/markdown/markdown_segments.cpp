#include "markdown/markdown_segments.h"

#include <QHash>

#include <algorithm>
#include <limits>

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

// findClosing for one delimiter along one left-to-right pass. Openers come in increasing order
// and the first closer at or after a position only moves right as the position does, so a
// search that failed fails for every later opener and a closer found serves every opener
// before it: each closer is looked for across the text at most once. (The escape skipping
// cannot make the two differ: every opener is preceded by a delimiter character, never a
// backslash.)
class Closer {
public:
    explicit Closer(QStringView close)
        : m_close(close) {}
    qsizetype find(QStringView text, qsizetype from) {
        if (from >= m_failedFrom)
            return -1;
        if (m_found >= from)
            return m_found;
        m_found = findClosing(text, from, m_close);
        if (m_found < 0)
            m_failedFrom = from;
        return m_found;
    }

private:
    QStringView m_close;
    qsizetype m_found = -1;
    qsizetype m_failedFrom = std::numeric_limits<qsizetype>::max();
};

// The backtick runs of a text by length, so that a code span's closer (the next run of the
// same length) is found without scanning the text again for every opener.
class BacktickRuns {
public:
    // The start of the first run of exactly `length` backticks at or after `from`, or -1.
    qsizetype find(QStringView text, qsizetype from, qsizetype length) {
        if (!m_indexed)
            index(text);
        const auto it = m_runs.constFind(length);
        if (it == m_runs.constEnd())
            return -1;
        const auto at = std::lower_bound(it->begin(), it->end(), from);
        return at == it->end() ? -1 : *at;
    }

private:
    void index(QStringView text) {
        m_indexed = true;
        for (qsizetype i = text.indexOf(u'`'); i >= 0; i = text.indexOf(u'`', i)) {
            const qsizetype n = runLength(text, i, u'`');
            m_runs[n].append(i);
            i += n;
        }
    }

    bool m_indexed = false;
    QHash<qsizetype, QList<qsizetype>> m_runs;
};

} // namespace

QList<MarkdownSegment> findMarkdownSegments(QStringView text) {
    QList<MarkdownSegment> segments;
    Closer inlineCloser(u"\\)");
    Closer displayCloser(u"\\]");
    Closer dollarsCloser(u"$$");
    BacktickRuns backticks;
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
                const qsizetype close = (display ? displayCloser : inlineCloser).find(text, i + 2);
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
            const qsizetype close = backticks.find(text, i + n, n);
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
                const qsizetype close = dollarsCloser.find(text, i + 2);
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
