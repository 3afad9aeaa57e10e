/*
 * Tests the markdown helpers. The first is the text shown while a reply streams in, where a table
 * still being written at the end is swapped for a marker. The others rewrite underscore emphasis
 * into asterisks outside code and maths, and find code spans, fences and inline or display maths.
 * Rows write line breaks as ⏎ and pass through lines() before use. Segment rows list each piece
 * found as its kind letter and TeX.
 */
#include "markdown/markdown_segments.h"
#include "markdown/markdown_utils.h"

#include <QTest>

using namespace markdown_utils;

namespace {
// Cases below write line breaks as "⏎" to read like the texts they stand for.
QString lines(QString text) {
    // The text is taken by value, so replace changes that copy and returns it.
    return text.replace(QChar(0x23CE), u'\n');
}
} // namespace

class TestMarkdownUtils : public QObject {
    Q_OBJECT

private slots:
    void rawDisplayStreamText_data() {
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<QString>("shown");
        const QString m = kTableMarker;
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only blanks") << lines("  ⏎ ⏎") << lines("  ⏎ ⏎");
        QTest::newRow("plain text") << "Hello there"
                                    << "Hello there";
        // A row at the very end becomes the marker after two line breaks. The break just before
        // the row is dropped, so "Intro⏎| a | b |" gives Intro, two breaks and the marker.
        QTest::newRow("row at the end") << lines("Intro⏎| a | b |") << "Intro\n\n" + m;
        QTest::newRow("row and one line break") << lines("Intro⏎| a | b |⏎") << "Intro\n\n" + m;
        // Any line after the rows, even one of blanks only, shows the table as written. Blanks on
        // the row's own line still leave it hidden.
        QTest::newRow("blank line ends the table")
            << lines("Intro⏎| a | b |⏎⏎") << lines("Intro⏎| a | b |⏎⏎");
        QTest::newRow("blanks without final line break")
            << lines("Intro⏎| a | b |⏎   ") << lines("Intro⏎| a | b |⏎   ");
        // A row cut off before its second bar is hidden. Under a header and a separator, the whole
        // table becomes the marker; a lone first row such as "| Na" is dropped with no marker.
        QTest::newRow("row missing its second bar under a table")
            << lines("| a | b |⏎| --- | --- |⏎| 1") << m;
        QTest::newRow("first row missing its second bar") << lines("Intro⏎| Na") << "Intro";
        QTest::newRow("two bars without closing bar") << lines("Intro⏎| a | b") << "Intro\n\n" + m;
        QTest::newRow("single bar above no table") << lines("Text⏎|") << lines("Text⏎|");
        // Only the break directly above the row is dropped. "Text⏎⏎" keeps one break, and two more
        // come before the marker, three in all.
        QTest::newRow("empty line above the rows kept")
            << lines("Text⏎⏎| a | b |⏎| c | d |") << "Text\n\n\n" + m;
        QTest::newRow("only the trailing table hidden")
            << lines("| x | y |⏎⏎Middle⏎| a | b |") << lines("| x | y |⏎⏎Middle") + "\n\n" + m;
        // With nothing but blanks above the rows, the marker stands alone.
        QTest::newRow("blank text above the table") << lines("  ⏎| a | b |") << m;
        QTest::newRow("trailing blanks after a row")
            << lines("Intro⏎| a | b |  ") << "Intro\n\n" + m;
    }
    void rawDisplayStreamText() {
        QFETCH(QString, buffer);
        QFETCH(QString, shown);
        QCOMPARE(_rawDisplayStreamText(buffer), shown);
    }

    void displayStreamTextNormalises() {
        // displayStreamText also rewrites emphasis, and a one-cell row counts as a table.
        QCOMPARE(displayStreamText(lines("The _total_⏎| a |")), "The *total*\n\n" + kTableMarker);
    }

    void normaliseMarkdown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        // An underscore pair becomes asterisks only when it is not joined to ASCII letters or
        // digits. Snake case and dunder names stay, punctuation or non-ASCII letters around a pair
        // do not block it, and a pair split by a line break is left alone.
        QTest::newRow("emphasis") << "the _total_ is"
                                  << "the *total* is";
        QTest::newRow("snake case") << "file_name_here"
                                    << "file_name_here";
        QTest::newRow("a_b") << "a_b"
                             << "a_b";
        QTest::newRow("dunder") << "__init__"
                                << "__init__";
        QTest::newRow("two matches") << "_a_ and _b c_"
                                     << "*a* and *b c*";
        QTest::newRow("across a line break") << lines("_a⏎b_") << lines("_a⏎b_");
        QTest::newRow("after punctuation") << "(_x_)."
                                           << "(*x*).";
        QTest::newRow("non-ASCII letters are not word characters") << "é_x_é"
                                                                   << "é*x*é";
        QTest::newRow("code span kept") << "run `_x_` now _y_"
                                        << "run `_x_` now *y*";
        QTest::newRow("code fence kept") << lines("```⏎_x_⏎```⏎_y_") << lines("```⏎_x_⏎```⏎*y*");
        QTest::newRow("inline math kept") << "$a_i + b_j$ and _z_"
                                          << "$a_i + b_j$ and *z*";
        QTest::newRow("display math kept") << "$$ _x_ $$"
                                           << "$$ _x_ $$";
        QTest::newRow("bracket math kept") << "\\( _x_ \\)"
                                           << "\\( _x_ \\)";
    }
    void normaliseMarkdown() {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(markdown_utils::normaliseMarkdown(text), normalised);
    }

    void mathSegments_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // kind letter and TeX: i, d or c
        // Single dollars form inline maths only when the opener is followed, and the closer
        // preceded, by a non-blank, and the closer is not followed by a digit. So in "$5 and $x$"
        // only $x$ is found.
        QTest::newRow("currency") << "$1,200 and $300" << QStringList{};
        QTest::newRow("price then formula") << "costs $5 and $x$" << QStringList{"i:x"};
        QTest::newRow("closer before digit") << "$x$5" << QStringList{};
        QTest::newRow("blank after opener") << "$ x$" << QStringList{};
        QTest::newRow("blank before closer") << "$x $" << QStringList{};
        QTest::newRow("escaped dollar") << "\\$5 and \\$x\\$" << QStringList{};
        QTest::newRow("inline") << "area $\\pi r^2$ here" << QStringList{"i:\\pi r^2"};
        QTest::newRow("paren") << "\\(a+b\\)" << QStringList{"i:a+b"};
        QTest::newRow("display") << lines("$$⏎\\frac{1}{2}⏎$$") << QStringList{"d:\\frac{1}{2}"};
        QTest::newRow("bracket") << "\\[x^2\\]" << QStringList{"d:x^2"};
        QTest::newRow("inline does not cross lines") << lines("$a⏎b$") << QStringList{};
        // Code pieces are listed with empty TeX, and no maths is searched for inside them.
        QTest::newRow("code span") << "`$x$` $y$" << QStringList{"c:", "i:y"};
        QTest::newRow("fence") << lines("~~~⏎$x$⏎~~~⏎$y$") << QStringList{"c:", "i:y"};
        QTest::newRow("unclosed fence") << lines("```⏎$x$") << QStringList{"c:"};
        QTest::newRow("unmatched backticks") << "``a` $y$" << QStringList{"i:y"};
        // A closer is looked for once per delimiter: openers after a failed search fail too,
        // and those before a closer found all reach it.
        QTest::newRow("unclosed openers") << "\\(\\(\\( x \\[ y \\[" << QStringList{};
        QTest::newRow("unclosed after closed") << "\\(a\\) \\(b" << QStringList{"i:a"};
        QTest::newRow("unclosed of one kind, closed of another")
            << "\\(a \\[b\\] \\(c" << QStringList{"d:b"};
        // An opened $$ takes everything up to the next $$ as display maths, single dollars
        // included. If no $$ closes it, the text after it is still searched, so $b$ is found.
        QTest::newRow("unclosed double dollar") << "$$a $b$ $$" << QStringList{"d:a $b$"};
        QTest::newRow("double dollar unclosed, then inline") << "$$a $b$" << QStringList{"i:b"};
        // The two-backtick runs pair up into code, while the single and triple runs stay plain.
        QTest::newRow("backtick runs of several lengths")
            << "` `` ``` `` $x$" << QStringList{"c:", "i:x"};
        QTest::newRow("escaped backtick opener") << "\\``a` $y$" << QStringList{"c:", "i:y"};
        // The first opener takes every other opener up to the only closer as its TeX. The rows
        // with thousands of unclosed openers must yield nothing at all.
        QTest::newRow("many openers, one closer")
            << QString("\\(").repeated(2000) + "\\)"
            << QStringList{"i:" + QString("\\(").repeated(1999)};
        QTest::newRow("20,000 unclosed openers") << QString("\\(").repeated(20000) << QStringList{};
        QTest::newRow("unclosed openers of both kinds")
            << QString("\\[ \\( ").repeated(10000) << QStringList{};
        QString runs; // one run of each length: none closes another
        for (int n = 1; n <= 200; ++n)
            runs += QString(n, u'`') + u' ';
        QTest::newRow("backtick runs that never close") << runs << QStringList{};
    }
    void mathSegments() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QStringList actual;
        for (const MarkdownSegment& s : findMarkdownSegments(text)) {
            // Code maps to c:, inline maths to i:, and any other kind to d:.
            const char* kind = s.kind == MarkdownSegment::Kind::Code         ? "c:"
                               : s.kind == MarkdownSegment::Kind::InlineMath ? "i:"
                                                                             : "d:";
            actual.append(QLatin1String(kind) + s.tex);
        }
        QCOMPARE(actual, found);
    }
};

QTEST_APPLESS_MAIN(TestMarkdownUtils)
#include "test_markdown_utils.moc"
