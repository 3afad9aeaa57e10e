/*
 * Turns a piece of markdown into blocks, tables and formatted text appended at the end of a
 * QTextDocument. append first swaps each segment findMarkdownSegments reports, other than code,
 * for a numbered placeholder, so md4c never sees TeX. It then feeds the prepared text to md4c,
 * whose callbacks drive enterBlock, leaveBlock, enterSpan, leaveSpan and text. Text is collected
 * in m_text while its format stays the same and is written by flushText, which block boundaries
 * and formulas call first. Placeholders become typeset formula objects or pending source in text,
 * and the source as written in code and link targets; appendPlain shows text with no parsing.
 */
#include "markdown/markdown_document_builder.h"

#include "markdown/formula_object.h"
#include "markdown/markdown_segments.h"
#include "markdown/math_renderer.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <md4c.h>

namespace {

// A placeholder is kFormulaStart, the decimal index into m_formulas, then kFormulaEnd; as
// private-use characters they pass through md4c as ordinary text.
constexpr char16_t kFormulaStart = u'\uE000';
constexpr char16_t kFormulaEnd = u'\uE001';

// Inserted by withBreakOpportunities and counted there as ending a run, so text that already
// carries break opportunities gets no more.
constexpr char16_t kZeroWidthSpace = u'\u200B';

// Qt looks for the end of a run without a break opportunity before it breaks the run anywhere,
// once for every line it lays out: a long run (a line of a megabyte without spaces) would cost
// the square of its length. An invisible break opportunity every so often bounds that.
QString withBreakOpportunities(QString text) {
    constexpr int kLongestRun = 256;
    // The first pass only counts insertions, so text with no long run comes back untouched and the
    // second pass can reserve exactly.
    int run = 0;
    qsizetype breaks = 0;
    for (const QChar c : std::as_const(text)) {
        run = c.isSpace() || c == kZeroWidthSpace ? 0 : run + 1;
        // Example: 600 non-space characters in a row reach 256 twice, so two zero-width spaces go
        // in, after the 256th and the 512th.
        if (run == kLongestRun) {
            ++breaks;
            run = 0;
        }
    }
    if (breaks == 0)
        return text;
    QString out;
    out.reserve(text.size() + breaks);
    run = 0;
    for (const QChar c : std::as_const(text)) {
        out.append(c);
        run = c.isSpace() || c == kZeroWidthSpace ? 0 : run + 1;
        if (run == kLongestRun) {
            out.append(kZeroWidthSpace);
            run = 0;
        }
    }
    return out;
}

MarkdownDocumentBuilder* builder(void* userdata) {
    return static_cast<MarkdownDocumentBuilder*>(userdata);
}

QString attributeText(const MD_ATTRIBUTE& attribute) {
    return QString::fromUtf8(attribute.text, attribute.size);
}

// Turns an entity as md4c reports it, from ampersand to semicolon, into text: a few named ones
// from the table, numeric ones in decimal or hex; any other named entity is kept as written.
QString decodeEntity(const QString& entity) {
    static const QHash<QString, QString> named = {
        {"&amp;", "&"},        {"&lt;", "<"},          {"&gt;", ">"},        {"&quot;", "\""},
        {"&apos;", "'"},       {"&nbsp;", "\u00A0"},   {"&copy;", "\u00A9"}, {"&mdash;", "\u2014"},
        {"&ndash;", "\u2013"}, {"&hellip;", "\u2026"}, {"&euro;", "\u20AC"}};
    if (const auto it = named.constFind(entity); it != named.constEnd())
        return *it;
    if (entity.startsWith(u"&#")) {
        const bool hex = entity.size() > 2 && (entity[2] == u'x' || entity[2] == u'X');
        bool ok = false;
        // The digits lie between the prefix (&# or &#x) and the final semicolon: for &#x41; of
        // size 6 that is mid(3, 2).
        const uint code =
            entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        // Zero, values past the Unicode range and surrogate halves are not characters and, like
        // unreadable digits, become the replacement character.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QStringLiteral("\uFFFD");
    }
    return entity;
}

} // namespace

MarkdownDocumentBuilder::MarkdownDocumentBuilder(QTextDocument& document,
                                                 const MarkdownStyle& style, MathRenderer* math)
    : m_document(document)
    , m_style(style)
    , m_math(math)
    , m_cursor(&document) {}

// The index is the formula's position in m_formulas before it is appended, so the first
// placeholder carries 0.
void MarkdownDocumentBuilder::appendPlaceholder(QString& prepared, Formula formula) {
    prepared.append(kFormulaStart).append(QString::number(m_formulas.size())).append(kFormulaEnd);
    m_formulas.append(std::move(formula));
}

void MarkdownDocumentBuilder::appendEscaped(QString& prepared, QStringView text) {
    // The placeholders' own characters in the text stand for themselves, so that they can
    // neither hide text nor name a formula.
    for (const QChar c : text) {
        // Recorded as a formula with empty TeX and the character itself as source, so withSources
        // gives the character back unchanged.
        if (c == kFormulaStart || c == kFormulaEnd)
            appendPlaceholder(prepared, {{}, QString(c), false, true});
        else
            prepared.append(c);
    }
}

void MarkdownDocumentBuilder::append(const QString& markdown) {
    // TeX never reaches the parser: each formula becomes a placeholder of private-use
    // characters that the text callback turns back into the typeset formula.
    QString prepared;
    // Placeholder indices are local to one call: each append numbers from 0 again.
    m_formulas.clear();
    qsizetype copied = 0;
    // Code segments are skipped here and copied later with the text around them, so their content
    // reaches md4c as written.
    for (const MarkdownSegment& segment : findMarkdownSegments(markdown)) {
        if (segment.kind == MarkdownSegment::Kind::Code)
            continue;
        appendEscaped(prepared, QStringView(markdown).mid(copied, segment.start - copied));
        appendPlaceholder(prepared, {segment.tex, markdown.mid(segment.start, segment.length),
                                     segment.kind == MarkdownSegment::Kind::DisplayMath, false});
        copied = segment.start + segment.length;
    }
    appendEscaped(prepared, QStringView(markdown).mid(copied));

    // Each call appends at the end with fresh span, list, quote and table state, so nothing
    // carries over from an earlier call on the same builder.
    m_cursor.movePosition(QTextCursor::End);
    m_formats = {QTextCharFormat()};
    m_lists.clear();
    m_quoteDepth = 0;
    m_table = nullptr;

    MD_PARSER parser{};
    parser.abi_version = 0;
    // With MD_FLAG_NOHTML, tags are parsed as plain text rather than as HTML blocks or spans.
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEAUTOLINKS |
                   MD_FLAG_NOHTML | MD_FLAG_TASKLISTS;
    // Captureless lambdas convert to md4c's C function pointers; the builder is passed through the
    // userdata pointer.
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* user) {
        return builder(user)->enterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void* detail, void* user) {
        return builder(user)->leaveBlock(type, detail);
    };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* user) {
        return builder(user)->enterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE type, void* detail, void* user) {
        return builder(user)->leaveSpan(type, detail);
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
        return builder(user)->text(type, text, size);
    };
    const QByteArray utf8 = prepared.toUtf8();
    // md4c works on UTF-8, so the sizes it reports are in bytes and the callbacks convert with
    // fromUtf8.
    md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, this);
    // Writes out any run still buffered in m_text after the last callback.
    flushText();
}

// Shows text without parsing it, in one body-formatted block, for a tail too long to parse again
// on every piece.
void MarkdownDocumentBuilder::appendPlain(QStringView text) {
    m_cursor.movePosition(QTextCursor::End);
    m_lists.clear();
    m_quoteDepth = 0;
    m_table = nullptr;
    QTextCharFormat body;
    body.setFont(m_style.font(m_style.body));
    body.setForeground(m_style.text);
    startBlock(containerFormat(), body);
    QString shown = text.toString();
    // NUL becomes the replacement character and newlines become line separators, so all the text
    // stays in the one block.
    shown.replace(QChar(0), QChar(0xFFFD));
    shown.replace(u'\n', QChar::LineSeparator);
    m_cursor.insertText(withBreakOpportunities(std::move(shown)), body);
}

// The indent grows by one listIndent per open list and per quote level: a quote inside a list gets
// 2 × listIndent.
QTextBlockFormat MarkdownDocumentBuilder::containerFormat() const {
    QTextBlockFormat format;
    format.setBottomMargin(m_style.paragraphSpacing);
    format.setLeftMargin(m_style.listIndent * (qreal(m_lists.size()) + m_quoteDepth));
    format.setLayoutDirection(Qt::LeftToRight);
    return format;
}

// Every block starts with a span stack holding only charFormat and clears the list-item and
// display-formula flags.
void MarkdownDocumentBuilder::startBlock(QTextBlockFormat format,
                                         const QTextCharFormat& charFormat) {
    m_itemFresh = false;
    m_afterDisplayFormula = false;
    m_formats = {charFormat};
    if (m_table) {
        // A cell's first block carries the cell's own format: only the text format is set.
        m_cursor.setBlockFormat(format);
        m_cursor.setCharFormat(charFormat);
        return;
    }
    // The document's first block, and the block after a table, are empty and waiting.
    if (m_cursor.block().length() <= 1 && m_cursor.atBlockStart()) {
        m_cursor.setBlockFormat(format);
        m_cursor.setBlockCharFormat(charFormat);
        m_cursor.setCharFormat(charFormat);
        return;
    }
    m_cursor.insertBlock(format, charFormat);
}

// Called by md4c for each block. The buffered run is flushed first so it keeps the block and
// format it was collected in; text inside quotes gets the quote colour.
int MarkdownDocumentBuilder::enterBlock(int type, void* detail) {
    flushText();
    QTextCharFormat body;
    body.setFont(m_style.font(m_style.body));
    body.setForeground(m_quoteDepth > 0 ? m_style.quoteText : m_style.text);
    switch (type) {
    case MD_BLOCK_P:
        // The first paragraph of a list item goes on the marker's line: the item's block already
        // exists, so no new one starts.
        if (m_itemFresh) {
            m_itemFresh = false;
            return 0;
        }
        startBlock(containerFormat(), body);
        break;
    case MD_BLOCK_H: {
        // Clamping keeps the index into headings in range whatever level the detail holds.
        const unsigned level = std::clamp(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level, 1u, 6u);
        QTextCharFormat heading;
        heading.setFont(m_style.font(m_style.headings[level - 1]));
        heading.setForeground(m_style.headingText);
        QTextBlockFormat format = containerFormat();
        format.setHeadingLevel(int(level));
        format.setTopMargin(m_style.paragraphSpacing);
        startBlock(format, heading);
        break;
    }
    case MD_BLOCK_QUOTE:
        ++m_quoteDepth;
        break;
    // Each list pushes a level that containerFormat counts for the indent and LI reads for its
    // marker.
    case MD_BLOCK_UL: {
        m_itemFresh = false;
        m_lists.push_back({false, 0, static_cast<MD_BLOCK_UL_DETAIL*>(detail)->mark});
        break;
    }
    case MD_BLOCK_OL: {
        m_itemFresh = false;
        const auto* ol = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        m_lists.push_back({true, ol->start, ol->mark_delimiter});
        break;
    }
    case MD_BLOCK_LI: {
        QTextBlockFormat format = containerFormat();
        format.setBottomMargin(m_style.paragraphSpacing / 2);
        startBlock(format, body);
        ListLevel& list = m_lists.back();
        QString marker;
        // Ordered markers count up from the list's start: a list starting at 3 with ')' shows 3),
        // 4), and so on.
        if (list.ordered)
            marker = QString::number(list.next++) + QLatin1Char(list.delimiter);
        else
            marker = m_lists.size() % 2 == 1 ? QStringLiteral("\u2022") : QStringLiteral("\u25E6");
        const auto* li = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
        if (li->is_task)
            marker += li->task_mark == ' ' ? QStringLiteral(" \u2610") : QStringLiteral(" \u2611");
        marker += QStringLiteral("  ");
        // A hanging indent as wide as the marker lines wrapped lines up with the first.
        QTextBlockFormat hanging = m_cursor.blockFormat();
        // Example: a 20-pixel marker gives a text indent of -20 while the left margin grows by
        // half a listIndent, so the marker hangs into the margin and wrapped lines start under the
        // item's text.
        hanging.setTextIndent(-QFontMetricsF(body.font()).horizontalAdvance(marker));
        hanging.setLeftMargin(hanging.leftMargin() + m_style.listIndent * 0.5);
        m_cursor.setBlockFormat(hanging);
        m_cursor.insertText(marker, body);
        // Marks the block as fresh, so the item's first paragraph continues on this line.
        m_itemFresh = true;
        break;
    }
    case MD_BLOCK_HR: {
        QTextBlockFormat format = containerFormat();
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        startBlock(format, body);
        break;
    }
    case MD_BLOCK_CODE: {
        QTextCharFormat code;
        QFont font(m_style.monospaceFamily);
        font.setStyleHint(QFont::Monospace);
        // Code is two pixels smaller than body text, but never below 10.
        font.setPixelSize(std::max(10, m_style.body.pixelSize - 2));
        code.setFont(font);
        code.setForeground(m_style.codeText);
        QTextBlockFormat format = containerFormat();
        format.setBackground(m_style.codeBackground);
        format.setNonBreakableLines(false);
        startBlock(format, code);
        // Makes MD_TEXT_CODE turn newlines into line separators, keeping the whole code block in
        // one block.
        m_inCodeBlock = true;
        break;
    }
    case MD_BLOCK_TABLE: {
        const auto* table = static_cast<MD_BLOCK_TABLE_DETAIL*>(detail);
        // The table hangs after an empty block of its own, always formatted the same.
        QTextBlockFormat anchor;
        anchor.setLayoutDirection(Qt::LeftToRight);
        // A block that has text, or a cursor not at its start, gets a new anchor block; an empty
        // block is reused.
        if (m_cursor.block().length() > 1 || !m_cursor.atBlockStart()) {
            m_cursor.insertBlock(anchor, body);
        } else {
            m_cursor.setBlockFormat(anchor);
            m_cursor.setBlockCharFormat(body);
        }
        // The grid is the table's own colour showing through one pixel between the cells,
        // which carry the bubble's colour: it looks like collapsed borders and draws several
        // times faster.
        QTextTableFormat format;
        format.setBorder(0);
        format.setCellSpacing(1);
        format.setBackground(m_style.tableBorder);
        format.setCellPadding(m_style.tableCellPadding);
        format.setBottomMargin(m_style.paragraphSpacing);
        format.setLeftMargin(m_style.listIndent * (qreal(m_lists.size()) + m_quoteDepth));
        const int rows = int(table->head_row_count + table->body_row_count);
        // At least one row and one column, so an empty table still gives a valid grid.
        m_table =
            m_cursor.insertTable(std::max(rows, 1), std::max(1, int(table->col_count)), format);
        // Each TR increments this, so the first row is 0.
        m_row = -1;
        break;
    }
    case MD_BLOCK_TR:
        ++m_row;
        m_column = -1;
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD: {
        ++m_column;
        // Rows or cells beyond the grid made when the table was entered are not given a cell.
        if (!m_table || m_row >= m_table->rows() || m_column >= m_table->columns())
            break;
        QTextTableCell cell = m_table->cellAt(m_row, m_column);
        QTextCharFormat cellText;
        cellText.setFont(m_style.font(m_style.tableCell));
        cellText.setForeground(m_style.tableText);
        if (type == MD_BLOCK_TH)
            cellText.setFontWeight(QFont::Bold);
        // The cursor moves into the cell; leaving the table moves it past the table again.
        m_cursor = cell.firstCursorPosition();
        QTextBlockFormat format;
        const auto align = static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align;
        format.setAlignment(align == MD_ALIGN_CENTER  ? Qt::AlignHCenter
                            : align == MD_ALIGN_RIGHT ? Qt::AlignRight
                                                      : Qt::AlignLeft);
        startBlock(format, cellText);
        // The cell keeps its format and only its background is set, which covers the table's
        // background except for the one-pixel spacing.
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        cellFormat.setBackground(type == MD_BLOCK_TH ? m_style.tableHeaderBackground
                                                     : m_style.tableCellBackground);
        cell.setFormat(cellFormat);
        break;
    }
    default:
        break;
    }
    return 0;
}

int MarkdownDocumentBuilder::leaveBlock(int type, void*) {
    // Flushing first puts the buffered text in its own block before the state below changes.
    flushText();
    switch (type) {
    case MD_BLOCK_QUOTE:
        --m_quoteDepth;
        break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
        m_lists.pop_back();
        m_itemFresh = false;
        break;
    case MD_BLOCK_LI:
        m_itemFresh = false;
        break;
    case MD_BLOCK_CODE: {
        m_inCodeBlock = false;
        // The last line's break would leave an empty line inside the block.
        QTextCursor last = m_cursor;
        last.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        if (last.selectedText() == QString(QChar::LineSeparator))
            last.removeSelectedText();
        break;
    }
    case MD_BLOCK_TABLE:
        if (m_table) {
            // One past the table's last position is the block after the table, which startBlock
            // then reuses as an empty block.
            m_cursor.setPosition(m_table->lastPosition() + 1);
            m_table = nullptr;
        }
        break;
    default:
        break;
    }
    return 0;
}

int MarkdownDocumentBuilder::enterSpan(int type, void* detail) {
    // Each span pushes a copy of the current format with its change and leaveSpan pops it, so
    // nested spans such as bold inside italic combine.
    QTextCharFormat format = current();
    switch (type) {
    case MD_SPAN_EM:
        format.setFontItalic(true);
        break;
    case MD_SPAN_STRONG:
        format.setFontWeight(QFont::Bold);
        break;
    case MD_SPAN_DEL:
        format.setFontStrikeOut(true);
        break;
    case MD_SPAN_CODE: {
        QFont font = format.font();
        font.setFamilies({m_style.monospaceFamily});
        font.setStyleHint(QFont::Monospace);
        format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setFontFamilies(QStringList{m_style.monospaceFamily});
        format.setBackground(m_style.codeBackground);
        break;
    }
    case MD_SPAN_A: {
        const auto* link = static_cast<MD_SPAN_A_DETAIL*>(detail);
        format.setAnchor(true);
        // The href may hold placeholders when the address contained math delimiters; withSources
        // restores it as written.
        format.setAnchorHref(withSources(attributeText(link->href)));
        format.setForeground(m_style.link);
        format.setFontUnderline(true);
        break;
    }
    case MD_SPAN_IMG:
        // Only the description: an image in an answer loads nothing from disk or network.
        format.setFontItalic(true);
        format.setForeground(m_style.quoteText);
        break;
    default:
        break;
    }
    m_formats.push_back(format);
    return 0;
}

int MarkdownDocumentBuilder::leaveSpan(int, void*) {
    // The base format pushed at block start is never popped, so current() stays valid even on an
    // unbalanced leave.
    if (m_formats.size() > 1)
        m_formats.pop_back();
    return 0;
}

int MarkdownDocumentBuilder::text(int type, const char* text, unsigned size) {
    // Each text callback is routed by type; only normal text is searched for placeholders to
    // typeset.
    const QString content = QString::fromUtf8(text, qsizetype(size));
    switch (type) {
    case MD_TEXT_NULLCHAR:
        insertText(QStringLiteral("\uFFFD"));
        break;
    case MD_TEXT_BR:
        insertText(QString(QChar::LineSeparator));
        break;
    case MD_TEXT_SOFTBR:
        // A soft break inside a paragraph reads as a space, so the lines reflow.
        insertText(QStringLiteral(" "));
        break;
    case MD_TEXT_ENTITY:
        insertText(decodeEntity(content));
        break;
    case MD_TEXT_CODE: {
        // Code shows what was written: a formula the parser took for code is its source.
        QString code = withSources(content);
        if (m_inCodeBlock)
            code.replace(u'\n', QChar::LineSeparator);
        insertText(code);
        break;
    }
    default:
        insertWithFormulas(content);
        break;
    }
    return 0;
}

// Buffers text while the format stays the same; a change flushes the run first, so each run is
// inserted once with one format.
void MarkdownDocumentBuilder::insertText(const QString& text) {
    if (text.isEmpty())
        return;
    m_itemFresh = false;
    // After a display formula, blank text is dropped and other text starts on a new line, so the
    // formula stands alone.
    if (m_afterDisplayFormula) {
        m_afterDisplayFormula = false;
        if (text.trimmed().isEmpty())
            return;
        insertText(QString(QChar::LineSeparator));
    }
    if (!m_text.isEmpty() && m_textFormat != current())
        flushText();
    if (m_text.isEmpty())
        m_textFormat = current();
    m_text += text;
}

void MarkdownDocumentBuilder::flushText() {
    if (m_text.isEmpty())
        return;
    // Break opportunities are added once per run; std::exchange leaves m_text empty for the next
    // run.
    m_cursor.insertText(withBreakOpportunities(std::exchange(m_text, {})), m_textFormat);
}

// Replaces each placeholder with its source. A start with no end after it stops the scan and the
// rest is copied unchanged; a placeholder whose index is not valid is dropped.
QString MarkdownDocumentBuilder::withSources(const QString& text) const {
    QString out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype start = text.indexOf(kFormulaStart, from);
        const qsizetype end = start < 0 ? -1 : text.indexOf(kFormulaEnd, start);
        if (end < 0)
            break;
        out.append(QStringView(text).mid(from, start - from));
        if (const Formula* formula = formulaAt(text, start, end))
            out.append(formula->source);
        from = end + 1;
    }
    out.append(QStringView(text).mid(from));
    return out;
}

const MarkdownDocumentBuilder::Formula*
MarkdownDocumentBuilder::formulaAt(const QString& text, qsizetype start, qsizetype end) const {
    bool ok = false;
    // The digits between the delimiters are the index; anything not a number within m_formulas
    // yields null.
    const qsizetype index = QStringView(text).mid(start + 1, end - start - 1).toLongLong(&ok);
    return ok && index >= 0 && index < m_formulas.size() ? &m_formulas[index] : nullptr;
}

// Like withSources, but text between placeholders goes through insertText and each formula through
// insertFormula, in order.
void MarkdownDocumentBuilder::insertWithFormulas(const QString& text) {
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype start = text.indexOf(kFormulaStart, from);
        const qsizetype end = start < 0 ? -1 : text.indexOf(kFormulaEnd, start);
        if (end < 0) {
            insertText(text.mid(from));
            return;
        }
        insertText(text.mid(from, start - from));
        if (const Formula* formula = formulaAt(text, start, end))
            insertFormula(*formula);
        from = end + 1;
    }
}

void MarkdownDocumentBuilder::insertFormula(const Formula& formula) {
    using namespace formula_format;
    // Flushing first makes the formula follow the text before it. Unless the lookup failed, the
    // format carries TeX, display flag and source for MarkdownDocument to read later.
    flushText();
    const QTextCharFormat format = current();
    const QColor color = format.foreground().color();
    // Without a renderer, or for a literal character, the default Lookup is used and the renderer
    // is not asked.
    const MathRenderer::Lookup found =
        m_math && !formula.literal
            ? m_math->lookup(formula.tex, formula.display, format.font(), color)
            : MathRenderer::Lookup{};
    if (found.status == MathRenderer::Status::failed) {
        insertText(formula.source); // rejected TeX reads best as what was written
        return;
    }
    m_itemFresh = false;
    if (formula.display) {
        // A display formula in an empty block centres that block; otherwise a line separator puts
        // it on its own line.
        if (m_cursor.block().length() <= 1) {
            QTextBlockFormat block = m_cursor.blockFormat();
            block.setAlignment(Qt::AlignHCenter);
            m_cursor.setBlockFormat(block);
        } else {
            m_cursor.insertText(QString(QChar::LineSeparator), format);
        }
    }
    QTextCharFormat shown = format;
    shown.setProperty(kTex, formula.tex);
    shown.setProperty(kDisplay, formula.display);
    shown.setProperty(kSource, formula.source);
    if (found.status == MathRenderer::Status::ready) {
        shown.setObjectType(kObjectType);
        shown.setProperty(kSize, found.size);
        shown.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        shown.setToolTip(formula.source);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), shown);
    } else {
        // The source stands in, in its own colour, until the image arrives.
        shown.setForeground(m_style.mathSource);
        // The key lets formulasReady find this fragment later; kPendingColor gives back the text
        // colour once the formula is typeset or fails.
        shown.setProperty(kPendingKey, found.key);
        shown.setProperty(kPendingColor, color);
        QString source = formula.source;
        source.replace(u'\n', QChar::LineSeparator);
        m_cursor.insertText(source, shown);
        // Collected for MarkdownDocument, which merges takePendingKeys into its own set.
        m_pendingKeys.insert(found.key);
    }
    // Makes the next inserted text start a new line, or be dropped if blank.
    m_afterDisplayFormula = formula.display;
}
