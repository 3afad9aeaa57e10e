#pragma once

#include "markdown/markdown_document_builder.h"
#include "markdown/markdown_style.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTextDocument>

#include <functional>

class FormulaObject;
class MathRenderer;

// A QTextDocument that shows a markdown text and follows it as it grows. The text is cut into
// top-level blocks at blank lines; blocks that are complete (another block has begun after
// them) are built and laid out once and kept, and only the open tail is rebuilt. A text that
// does not continue the one shown is built from scratch. An open tail longer than
// kMaxOpenBlock is shown as plain text until it is complete: its cost grows with every piece.
//
// Formulas that are not typeset yet show their source until their images arrive; then only
// their own blocks change.
class MarkdownDocument {
public:
    static constexpr qsizetype kMaxOpenBlock = 64 * 1024;

    explicit MarkdownDocument(MarkdownStyle style = {}, MathRenderer* math = nullptr);
    MarkdownDocument(const MarkdownDocument&) = delete;
    MarkdownDocument& operator=(const MarkdownDocument&) = delete;

    QTextDocument* document() { return &m_document; }
    const MarkdownStyle& style() const { return m_style; }
    const QString& markdown() const { return m_text; }

    void setMarkdown(const QString& text);
    // Keeps each block's shaped text after layout (Qt drops it and shapes the text again for
    // every paint): for a text that is drawn again and again while it grows, at the cost of the
    // memory the shaped text takes.
    void setKeepsShapedText(bool keep) { m_keepShapedText = keep; }
    // Builds the whole text again, keeping nothing.
    void rebuild(const QString& text);

    // What the document shows as plain text, for screen readers: one line per paragraph, list
    // item or table cell (cells row by row), formulas as their TeX source.
    QString readableText() const;
    // Called when formulas have arrived: put in place (the layout changed) or drawn anew.
    void setFormulaListener(std::function<void()> listener) {
        m_formulaListener = std::move(listener);
    }
    // Formulas shown as their source while they are typeset.
    qsizetype pendingFormulas() const;

    // Where top-level blocks begin after the first: starts of non-indented lines after a blank
    // line, outside code fences and display math.
    static QList<qsizetype> blockStarts(QStringView text);

private:
    bool continuesKeptBlocks(const QString& text, const QList<qsizetype>& starts) const;
    void clear();
    void appendBlocks(const QString& text, qsizetype from, qsizetype to);
    void formulasReady(const QStringList& keys);
    // Replaces the source of `count` formulas, shown at `at` in `format`, by their images (or,
    // when they failed, by the plain source); returns the change in length.
    int putInPlace(int at, int length, int count, QTextCharFormat format);

    MarkdownStyle m_style;
    MathRenderer* m_math;
    QTextDocument m_document;
    QString m_text;
    QList<qsizetype> m_completeStarts; // block starts of the kept part
    qsizetype m_completeLength = 0;    // characters of m_text in kept blocks
    int m_completeEnd = 0;             // document position where the kept blocks end
    bool m_keepShapedText = false;
    FormulaObject* m_formulaObject;
    // Keys of formulas shown as their source, perhaps no longer shown (a rebuilt tail).
    QSet<QString> m_pendingKeys;
    std::function<void()> m_formulaListener;
};
