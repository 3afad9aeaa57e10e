#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Parts of a markdown text that are not markdown prose: code (fences and code spans, left to
// the markdown parser) and TeX math, which the parser must never see because TeX's "_", "*"
// and "\" mean something else there.
struct MarkdownSegment {
    enum class Kind { Code, InlineMath, DisplayMath };
    Kind kind;
    qsizetype start = 0; // in the scanned text, delimiters included
    qsizetype length = 0;
    QString tex; // the formula without its delimiters (math only)
};

// Finds code fences, code spans and math, left to right. Math is "$...$" and "\(...\)" inline,
// "$$...$$" and "\[...\]" display. A "$" opens only before a non-blank and closes only after a
// non-blank and not before a digit, and the next "$" on the line must close it, so amounts of
// money ("$1,200 and $300") stay text. "\$" is a dollar sign.
QList<MarkdownSegment> findMarkdownSegments(QStringView text);
