#pragma once

#include "markdown/markdown_style.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <utility>
#include <vector>

class MathRenderer;
class QTextDocument;
class QTextTable;

// Appends markdown to a QTextDocument: md4c parses (tables, strikethrough, autolinks; raw
// HTML is never interpreted, it is shown as the text it is), and the document is filled with
// our own formats. Images load nothing: their description is shown instead. TeX math is
// typeset by `math` (none: its source is shown).
class MarkdownDocumentBuilder {
public:
    MarkdownDocumentBuilder(QTextDocument& document, const MarkdownStyle& style,
                            MathRenderer* math);

    // Appends one self-contained piece of markdown (a run of whole blocks) at the end.
    void append(const QString& markdown);
    // Appends text as it is, in the body style, without reading it as markdown.
    void appendPlain(QStringView text);
    // The renderer's keys of the formulas appended so far that show their source while they
    // wait for their images.
    QSet<QString> takePendingKeys() { return std::exchange(m_pendingKeys, {}); }

    // md4c's callbacks; public only so that the C callbacks can reach them.
    int enterBlock(int type, void* detail);
    int leaveBlock(int type, void* detail);
    int enterSpan(int type, void* detail);
    int leaveSpan(int type, void* detail);
    int text(int type, const char* text, unsigned size);

private:
    // A placeholder's meaning: a formula, or a placeholder character that was in the text.
    struct Formula {
        QString tex;
        QString source; // as written, delimiters included
        bool display;
        bool literal; // source is shown as it is
    };
    struct ListLevel {
        bool ordered;
        unsigned next;
        char delimiter;
    };

    void appendPlaceholder(QString& prepared, Formula formula);
    void appendEscaped(QString& prepared, QStringView text);
    // The text with each placeholder turned back into what was written.
    QString withSources(const QString& text) const;
    const Formula* formulaAt(const QString& text, qsizetype start, qsizetype end) const;
    void startBlock(QTextBlockFormat format, const QTextCharFormat& charFormat);
    QTextBlockFormat containerFormat() const;
    void insertText(const QString& text);
    // Text is gathered while its format stays the same and inserted in one piece: a run of
    // entities or NULs would otherwise be thousands of separate edits.
    void flushText();
    void insertWithFormulas(const QString& text);
    void insertFormula(const Formula& formula);
    QTextCharFormat& current() { return m_formats.back(); }

    QTextDocument& m_document;
    const MarkdownStyle& m_style;
    MathRenderer* m_math;
    QTextCursor m_cursor;
    QList<Formula> m_formulas;
    QSet<QString> m_pendingKeys;
    QString m_text;
    QTextCharFormat m_textFormat;
    std::vector<QTextCharFormat> m_formats;
    std::vector<ListLevel> m_lists;
    int m_quoteDepth = 0;
    bool m_itemFresh = false; // the list item's block holds only its marker
    bool m_inCodeBlock = false;
    bool m_afterDisplayFormula = false;
    QTextTable* m_table = nullptr;
    int m_row = -1;
    int m_column = -1;
};
