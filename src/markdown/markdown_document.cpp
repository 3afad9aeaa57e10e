#include "markdown/markdown_document.h"

#include "markdown/formula_object.h"
#include "markdown/markdown_segments.h"
#include "markdown/math_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

MarkdownDocument::MarkdownDocument(MarkdownStyle style, MathRenderer* math)
    : m_style(std::move(style))
    , m_math(math) {
    m_document.setUndoRedoEnabled(false);
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(m_style.font(m_style.body));
    QTextOption option = m_document.defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
    m_formulaObject = new FormulaObject(m_math, &m_document);
    m_document.documentLayout()->registerHandler(formula_format::kObjectType, m_formulaObject);
    if (m_math) {
        QObject::connect(m_math, &MathRenderer::formulasReady, &m_document,
                         [this](const QStringList& keys) { formulasReady(keys); });
    }
}

namespace {
QStringView trimmedEnd(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.first(n);
}
} // namespace

bool MarkdownDocument::continuesKeptBlocks(const QString& text,
                                           const QList<qsizetype>& starts) const {
    if (m_text.isEmpty())
        return false;
    const qsizetype kept = m_completeStarts.size();
    if (kept == 0)
        return true;
    if (starts.size() < kept ||
        !std::equal(starts.begin(), starts.begin() + kept - 1, m_completeStarts.begin()))
        return false;
    // Blank lines at the end of the last kept block draw nothing, and the table marker comes
    // with one more than the finished table: those may differ.
    return trimmedEnd(QStringView(text).first(starts[kept - 1])) ==
           trimmedEnd(QStringView(m_text).first(m_completeLength));
}

QList<qsizetype> MarkdownDocument::blockStarts(QStringView text) {
    const QList<MarkdownSegment> segments = findMarkdownSegments(text);
    QList<qsizetype> starts;
    qsizetype segment = 0;
    bool previousBlank = false;
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        qsizetype end = text.indexOf(u'\n', lineStart);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(lineStart, end - lineStart);
        const bool blank = line.trimmed().isEmpty();
        if (previousBlank && !blank && !line[0].isSpace()) {
            while (segment < segments.size() &&
                   segments[segment].start + segments[segment].length <= lineStart)
                ++segment;
            const bool inside = segment < segments.size() && segments[segment].start < lineStart &&
                                segments[segment].kind != MarkdownSegment::Kind::InlineMath;
            if (!inside)
                starts.append(lineStart);
        }
        previousBlank = blank;
        lineStart = end + 1;
    }
    return starts;
}

void MarkdownDocument::clear() {
    m_document.clear();
    m_document.setDefaultFont(m_style.font(m_style.body));
    m_completeStarts.clear();
    m_completeLength = 0;
    m_completeEnd = 0;
    m_pendingKeys.clear();
}

void MarkdownDocument::appendBlocks(const QString& text, qsizetype from, qsizetype to) {
    if (to <= from)
        return;
    MarkdownDocumentBuilder builder(m_document, m_style, m_math);
    builder.append(text.mid(from, to - from));
    m_pendingKeys.unite(builder.takePendingKeys());
}

void MarkdownDocument::rebuild(const QString& text) {
    clear();
    m_text.clear();
    setMarkdown(text);
}

void MarkdownDocument::setMarkdown(const QString& text) {
    const QList<qsizetype> starts = blockStarts(text);
    // One edit block: the layout runs once for all changes, not once per cell and format.
    QTextCursor edit(&m_document);
    edit.beginEditBlock();
    if (continuesKeptBlocks(text, starts)) {
        // Drop the open tail (its block stays, empty, for the new tail); the kept blocks stay
        // laid out.
        QTextCursor tail(&m_document);
        tail.setPosition(m_completeEnd);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    } else {
        clear();
    }
    m_text = text;

    const int firstNew = m_document.characterCount() - 1; // where the new blocks begin
    // Newly completed blocks are built one by one, exactly as a fresh build cuts them.
    const qsizetype kept = m_completeStarts.size();
    qsizetype from = kept > 0 ? starts[kept - 1] : 0;
    for (qsizetype i = kept; i < starts.size(); ++i) {
        appendBlocks(text, from, starts[i]);
        from = starts[i];
    }
    m_completeStarts = starts;
    m_completeLength = from;
    // The tail starts in a block of its own, so that dropping it never touches a kept block.
    // The block is plain: a tail that draws nothing (a link definition) leaves it as it is, and
    // it must not keep the format of the block above or of an earlier tail.
    QTextCursor end(&m_document);
    end.movePosition(QTextCursor::End);
    if (end.block().length() > 1) {
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
    } else {
        end.setBlockFormat(QTextBlockFormat());
        end.setBlockCharFormat(QTextCharFormat());
    }
    m_completeEnd = end.position();

    if (text.size() - from > kMaxOpenBlock)
        MarkdownDocumentBuilder(m_document, m_style, m_math)
            .appendPlain(QStringView(text).mid(from));
    else
        appendBlocks(text, from, text.size());
    if (m_keepShapedText) {
        // Before the edit ends: the layout runs then.
        for (QTextBlock block = m_document.findBlock(firstNew); block.isValid();
             block = block.next())
            block.layout()->setCacheEnabled(true);
    }
    edit.endEditBlock();
}

int MarkdownDocument::putInPlace(int at, int length, int count, QTextCharFormat format) {
    using namespace formula_format;
    format.setForeground(format.colorProperty(kPendingColor));
    format.clearProperty(kPendingKey);
    format.clearProperty(kPendingColor);
    QTextCursor span(&m_document);
    span.setPosition(at);
    span.setPosition(at + length, QTextCursor::KeepAnchor);
    const MathRenderer::Lookup found =
        m_math->lookup(format.stringProperty(kTex), format.boolProperty(kDisplay), format.font(),
                       format.foreground().color());
    if (found.status != MathRenderer::Status::ready) {
        span.setCharFormat(format); // failed: the source, in the text's own colour
        return 0;
    }
    format.setObjectType(kObjectType);
    format.setProperty(kSize, found.size);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setToolTip(format.stringProperty(kSource));
    span.insertText(QString(count, QChar::ObjectReplacementCharacter), format);
    return count - length;
}

void MarkdownDocument::formulasReady(const QStringList& keys) {
    using namespace formula_format;
    QSet<QString> ready(keys.begin(), keys.end());
    bool changed = false;
    if (ready.intersects(m_pendingKeys)) {
        ready.intersect(m_pendingKeys);
        m_pendingKeys.subtract(ready);
        // One pass finds them all; they are put in place from the end, so that the positions
        // found stay true.
        struct Found {
            int at;
            int length;
            QTextCharFormat format;
        };
        QList<Found> found;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (ready.contains(format.stringProperty(kPendingKey)))
                    found.append({fragment.position(), fragment.length(), format});
            }
        }
        QTextCursor edit(&m_document);
        edit.beginEditBlock();
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            // Neighbours of the same formula share a fragment.
            QString source = it->format.stringProperty(kSource);
            source.replace(u'\n', QChar::LineSeparator);
            const int count = std::max(1, it->length / int(std::max<qsizetype>(1, source.size())));
            const int delta = putInPlace(it->at, it->length, count, it->format);
            if (it->at < m_completeEnd)
                m_completeEnd += delta;
            changed = true;
        }
        edit.endEditBlock();
    }
    // Formulas drawn before whose images the cache had let go.
    const bool redraw = m_formulaObject->takeArrived(QSet<QString>(keys.begin(), keys.end()));
    if (redraw)
        emit m_document.documentLayout()->update();
    if ((changed || redraw) && m_formulaListener)
        m_formulaListener();
}

qsizetype MarkdownDocument::pendingFormulas() const {
    qsizetype pending = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().hasProperty(formula_format::kPendingKey))
                ++pending;
        }
    }
    return pending;
}

QString MarkdownDocument::readableText() const {
    QString out;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == formula_format::kObjectType)
                line += format.stringProperty(formula_format::kSource).repeated(fragment.length());
            else
                line += fragment.text();
        }
        line.replace(QChar::LineSeparator, u'\n');
        line.remove(QChar(0x200B)); // break opportunities the builder added
        if (line.trimmed().isEmpty())
            continue;
        if (!out.isEmpty())
            out += u'\n';
        out += line;
    }
    return out;
}
