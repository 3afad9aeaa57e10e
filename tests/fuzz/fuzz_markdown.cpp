// The markdown builder, streamed and whole: an answer fed in pieces through the streaming
// bubble's path (the display text of each prefix, the open tail rebuilt) must end as the same
// document as one build of the last display text. Both sides build the same text, an
// unfinished table included (the marker on both), so any difference is a fault of the
// incremental path. The finished message's build runs too.
//
// Input: the first byte picks the piece size (1 to 16 characters), the rest is the answer.

#include "fuzz_support.h"
#include "markdown/markdown_document.h"
#include "markdown/markdown_utils.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// The plain text and the block structure: per block its text, heading level, indent,
// alignment and table cell, and per fragment the formats that change what is read.
QString structure(QTextDocument* document) {
    QString out;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        out += QStringLiteral("[h%1 m%2 a%3")
                   .arg(format.headingLevel())
                   .arg(format.leftMargin())
                   .arg(int(format.alignment()));
        QTextCursor at(block);
        if (QTextTable* table = at.currentTable()) {
            const QTextTableCell cell = table->cellAt(at);
            out += QStringLiteral(" t%1x%2 c%3,%4")
                       .arg(table->rows())
                       .arg(table->columns())
                       .arg(cell.row())
                       .arg(cell.column());
        }
        out += u']';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out += QStringLiteral("{w%1 i%2 s%3 %4 %5}")
                       .arg(f.fontWeight())
                       .arg(int(f.fontItalic()))
                       .arg(int(f.fontStrikeOut()))
                       .arg(f.anchorHref(), it.fragment().text());
        }
        out += u'\n';
    }
    return out;
}

} // namespace

WEMBRA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QString answer = fuzz::text(data + 1, size - 1);

    MarkdownDocument streamed;
    streamed.setKeepsShapedText(true);
    for (qsizetype n = piece; n < answer.size(); n += piece) {
        // The service sends whole characters: a piece never ends inside a surrogate pair.
        const qsizetype cut = answer[n - 1].isHighSurrogate() ? n + 1 : n;
        streamed.setMarkdown(markdown_utils::displayStreamText(answer.left(cut)));
    }
    const QString shown = markdown_utils::displayStreamText(answer);
    streamed.setMarkdown(shown);

    MarkdownDocument whole;
    whole.setMarkdown(shown);
    const QString a = structure(streamed.document());
    const QString b = structure(whole.document());
    if (a != b)
        fuzz::fail("streamed document differs from the whole build",
                   QStringLiteral("streamed:\n%1\nwhole:\n%2").arg(a, b));

    MarkdownDocument message;
    message.setMarkdown(markdown_utils::normaliseMarkdown(answer));
    return 0;
}
