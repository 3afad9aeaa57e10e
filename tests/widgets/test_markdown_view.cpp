#include "markdown/link_opener.h"
#include "markdown/markdown_document.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "markdown/math_renderer.h"
#include "support/stale_pixels.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace {

struct Fragment {
    QString text;
    QTextCharFormat format;
};

QList<Fragment> fragments(QTextDocument* document) {
    QList<Fragment> out;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.append({it.fragment().text(), it.fragment().charFormat()});
    }
    return out;
}

QList<QTextImageFormat> images(QTextDocument* document) {
    QList<QTextImageFormat> out;
    for (const Fragment& f : fragments(document)) {
        if (f.format.isImageFormat())
            out.append(f.format.toImageFormat());
    }
    return out;
}

QTextTable* firstTable(QTextDocument* document) {
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

QTextCharFormat cellTextFormat(QTextTable* table, int row, int column) {
    const QTextBlock block = table->cellAt(row, column).firstCursorPosition().block();
    return block.begin().fragment().charFormat();
}

} // namespace

// Stands in for the system's browser and mail program.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QStringList urls;

public slots:
    void open(const QUrl& url) { urls.append(url.toString(QUrl::FullyEncoded)); }
};

class TestMarkdownView : public QObject {
    Q_OBJECT

    MathRenderer m_math;

private slots:
    void headingsAndBodyTakeTheThemeStyles() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("# One\n\n## Two\n\n### Three\n\n#### Four\n\n##### Five\n\n###### Six\n\n"
                        "Body text");
        const QList<int> sizes = {32, 28, 24, 22, 16, 14};
        QTextBlock block = doc.document()->begin();
        for (int level = 1; level <= 6; ++level, block = block.next()) {
            QCOMPARE(block.blockFormat().headingLevel(), level);
            const QTextCharFormat format = block.begin().fragment().charFormat();
            QCOMPARE(format.font().pixelSize(), sizes[level - 1]);
            QCOMPARE(format.font().family(), QStringLiteral("Lato"));
            QCOMPARE(format.foreground().color(), QColor("#FAFAFA"));
        }
        QCOMPARE(block.text(), QStringLiteral("Body text"));
        const QTextCharFormat body = block.begin().fragment().charFormat();
        QCOMPARE(body.font().pixelSize(), 16);
        QCOMPARE(body.font().weight(), QFont::Medium);
        QCOMPARE(body.foreground().color(), QColor("#FAFAFA"));
    }

    void tablesTakeTheTableStyle() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown(
            "Before\n\n| Name | Total |\n| --- | ---: |\n| Cash | 12 |\n| Debt | 3 |\n\nAfter");
        QTextTable* table = firstTable(doc.document());
        QVERIFY(table);
        QCOMPARE(table->rows(), 3);
        QCOMPARE(table->columns(), 2);
        const QTextTableFormat format = table->format();
        QCOMPARE(format.cellPadding(), 8.0);
        QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor("#6A00FF"));
        // Body cells in the bubble's colour: they look unfilled.
        QCOMPARE(table->cellAt(1, 0).format().background().color(), QColor("#1A1B1C"));
        const QTextCharFormat header = cellTextFormat(table, 0, 1);
        QCOMPARE(header.fontWeight(), int(QFont::Bold));
        QCOMPARE(header.font().pixelSize(), 12);
        QCOMPARE(header.foreground().color(), QColor("#FAFAFA"));
        const QTextCharFormat cell = cellTextFormat(table, 2, 0);
        QCOMPARE(cell.fontWeight(), int(QFont::Normal));
        QCOMPARE(cell.font().pixelSize(), 12);
        QCOMPARE(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("3"));
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().blockFormat().alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QVERIFY(doc.document()->toPlainText().endsWith(QStringLiteral("After")));
    }

    void tableGridLinesAreOnePixelWide() {
        // One line around and between all cells, never two side by side.
        MarkdownView view;
        view.setBackground(QColor("#1A1B1C"));
        view.setFixedWidth(400);
        view.setMarkdown("| Name | Total | Note |\n| --- | ---: | --- |\n| Cash | 12 | a |\n"
                         "| Debt | 3 | b |");
        view.resize(400, view.sizeHint().height());
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb border = QColor("#6A00FF").rgb();
        const auto runs = [&](QPoint from, QPoint step, int count) {
            QList<int> widths;
            int run = 0;
            for (QPoint p = from; count-- > 0; p += step) {
                if (image.pixel(p) == border) {
                    ++run;
                } else if (run > 0) {
                    widths.append(run);
                    run = 0;
                }
            }
            if (run > 0)
                widths.append(run);
            return widths;
        };
        QTextTable* table = firstTable(view.document());
        QVERIFY(table);
        const QRectF cash = view.document()->documentLayout()->blockBoundingRect(
            table->cellAt(1, 0).firstCursorPosition().block());
        // Across the first body row: the left edge, two inner lines, the right edge.
        QCOMPARE(runs(QPoint(0, int(cash.center().y())), QPoint(1, 0), image.width()),
                 QList<int>({1, 1, 1, 1}));
        // Down the first column, below the header (whose fill is the border's colour).
        const int below = int(cash.top()) - 4;
        QCOMPARE(runs(QPoint(int(cash.center().x()), below), QPoint(0, 1), image.height() - below),
                 QList<int>({1, 1}));
    }

    void rawHtmlIsShownAsText_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inline tags") << "A <b>bold</b> <img src=x onerror=y> move"
                                     << "A <b>bold</b> <img src=x onerror=y> move";
        QTest::newRow("html block") << "<div>\n<script>alert(1)</script>\n</div>"
                                    << "<div> <script>alert(1)</script> </div>";
        QTest::newRow("entities decoded, not markup") << "&lt;b&gt; &amp; &#65;"
                                                      << "<b> & A";
    }
    void rawHtmlIsShownAsText() {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown(markdown);
        QCOMPARE(doc.document()->toPlainText(), shown);
        for (const Fragment& f : fragments(doc.document())) {
            QCOMPARE(f.format.fontWeight(), int(QFont::Medium));
            QVERIFY(!f.format.isImageFormat());
        }
    }

    void imagesLoadNothing() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("See ![the chart](file:///etc/passwd) and ![x](https://example.com/a.png)");
        QCOMPARE(doc.document()->toPlainText(), QStringLiteral("See the chart and x"));
        QVERIFY(images(doc.document()).isEmpty());
    }

    void linksAreKeptAndFiltered_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("https") << "https://example.com/a?b=c" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("mailto") << "mailto:help@example.com" << true;
        QTest::newRow("upper case scheme") << "HTTPS://example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "wembra-app://reset" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/settings" << false;
        QTest::newRow("no host") << "http:///path" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
        QTest::newRow("not an address") << "http://exa mple.com" << false;
    }
    void linksAreKeptAndFiltered() {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        QCOMPARE(link_opener::isOpenable(QUrl(address, QUrl::StrictMode)), openable);
        if (!openable)
            QVERIFY(!link_opener::openLink(address)); // refused before the system is asked
    }

    // Mail programs honour a mailto query (?attach= attaches a file): only the address goes on.
    void linksReachTheSystemAsAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("plain address") << "mailto:help@example.com"
                                       << "mailto:help@example.com";
        QTest::newRow("attach") << "mailto:help@example.com?attach=/home/ana/.ssh/id_rsa"
                                << "mailto:help@example.com";
        QTest::newRow("subject and cc") << "mailto:help@example.com?subject=Hi&cc=x@example.org"
                                        << "mailto:help@example.com";
        QTest::newRow("query written %3F") << "mailto:help@example.com%3Fattach=/etc/passwd"
                                           << "mailto:help@example.com";
        QTest::newRow("fragment") << "MAILTO:Help@Example.com#top"
                                  << "mailto:Help@Example.com";
        QTest::newRow("only a query") << "mailto:?to=help@example.com"
                                      << "";
        QTest::newRow("web address keeps its query") << "https://example.com/a?b=c#d"
                                                     << "https://example.com/a?b=c#d";
    }
    void linksReachTheSystemAsAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        UrlRecorder system;
        for (const char* scheme : {"mailto", "https"})
            QDesktopServices::setUrlHandler(scheme, &system, "open");
        const bool handedOver = link_opener::openLink(address);
        for (const char* scheme : {"mailto", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(handedOver, !opened.isEmpty());
        QCOMPARE(system.urls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void linkTapGoesThroughTheOpener() {
        MarkdownView view;
        view.resize(400, 100);
        view.setMarkdown("[local](file:///etc/passwd)");
        QList<QPair<QString, bool>> taps;
        connect(&view, &MarkdownView::linkActivated, this,
                [&](const QString& address, bool opened) {
                    taps.append({address, opened});
                });
        const QPoint onLink(5, 8);
        QCOMPARE(view.anchorAt(onLink), QStringLiteral("file:///etc/passwd"));
        QTest::mouseClick(&view, Qt::LeftButton, {}, onLink);
        QCOMPARE(taps, (QList<QPair<QString, bool>>{{"file:///etc/passwd", false}}));
    }

    void autolinksAndStrikethrough() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Visit https://example.com now ~~old~~");
        bool link = false;
        bool struck = false;
        for (const Fragment& f : fragments(doc.document())) {
            link |= f.format.anchorHref() == u"https://example.com";
            struck |= f.text == u"old" && f.format.fontStrikeOut();
        }
        QVERIFY(link);
        QVERIFY(struck);
    }

    void currencyIsNotMath() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("It costs $1,200 and $300 a month.");
        QCOMPARE(doc.document()->toPlainText(),
                 QStringLiteral("It costs $1,200 and $300 a month."));
        QVERIFY(images(doc.document()).isEmpty());
        QVERIFY(!m_math.engineStarted()); // no formula, no typesetter
    }

    void formulasAreTypesetAsImages() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Area $\\pi r_1^2$ here\n\n$$\\frac{a_1}{b}$$\n\nand \\(x\\) end");
        const QList<QTextImageFormat> found = images(doc.document());
        QCOMPARE(found.size(), 3);
        for (const QTextImageFormat& image : found) {
            const QVariant resource =
                doc.document()->resource(QTextDocument::ImageResource, QUrl(image.name()));
            QVERIFY(!resource.value<QImage>().isNull());
            QVERIFY(image.width() > 4 && image.height() > 4);
        }
        // Subscripts inside TeX never turn into emphasis or vanish into the parser.
        QVERIFY(!doc.document()->toPlainText().contains(u'$'));
        const QTextBlock display = doc.document()->begin().next();
        QCOMPARE(display.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    void rejectedFormulaShowsItsSource() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Bad $\\frac{a$ and \\(\\nosuchmacro x\\) stay");
        QCOMPARE(doc.document()->toPlainText(),
                 QStringLiteral("Bad $\\frac{a$ and \\(\\nosuchmacro x\\) stay"));
        QVERIFY(images(doc.document()).isEmpty());
    }

    void mathInCodeStaysCode() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Use `$x$` or\n\n```\n$$y$$\n```");
        QCOMPARE(doc.document()->toPlainText(), QStringLiteral("Use $x$ or\n$$y$$"));
        QVERIFY(images(doc.document()).isEmpty());
    }

    // The placeholders' private-use characters are text like any other in an answer: they hide
    // nothing and name no formula; code and link addresses show formulas as written.
    void placeholderCharactersAreText_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("formulas");
        QTest::addColumn<QString>("href");
        const QString pair = QChar(0xE000) + QStringLiteral("0") + QChar(0xE001);
        const QString image(QChar::ObjectReplacementCharacter);
        QTest::newRow("around a number") << "A " + pair + " B"
                                         << "A " + pair + " B" << 0 << "";
        QTest::newRow("around words") << QStringLiteral("A \uE000hidden\uE001 B")
                                      << QStringLiteral("A \uE000hidden\uE001 B") << 0 << "";
        QTest::newRow("unpaired") << QStringLiteral("\uE001 and \uE000")
                                  << QStringLiteral("\uE001 and \uE000") << 0 << "";
        QTest::newRow("naming a formula") << "A " + pair + " and $x$"
                                          << "A " + pair + " and " + image << 1 << "";
        QTest::newRow("naming a later formula")
            << QStringLiteral("$x$ and \uE0001\uE001")
            << image + QStringLiteral(" and \uE0001\uE001") << 1 << "";
        QTest::newRow("in code") << "`" + pair + "` and $x$" << pair + " and " + image << 1 << "";
        QTest::newRow("formula in indented code")
            << "    $x$ and " + pair << "$x$ and " + pair << 0 << "";
        QTest::newRow("formula in a link address") << "[pay](https://example.com/$x$/a)"
                                                   << "pay" << 0 << "https://example.com/$x$/a";
    }
    void placeholderCharactersAreText() {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        QFETCH(int, formulas);
        QFETCH(QString, href);
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown(markdown);
        QCOMPARE(doc.document()->toPlainText(), shown);
        QCOMPARE(images(doc.document()).size(), formulas);
        QString link;
        for (const Fragment& f : fragments(doc.document()))
            link += f.format.anchorHref();
        QCOMPARE(link, href);
    }

    void listsShowTheirMarkers() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("- one\n- two\n  - inner\n\n3. three\n4. four");
        QCOMPARE(doc.document()->toPlainText(),
                 QString::fromUtf8("\u2022  one\n\u2022  two\n\u25E6  inner\n3.  three\n4.  four"));
    }

    void growingTextMatchesAFreshBuild() {
        const QString answer = QStringLiteral(
            "# Report\n\nIntro with $x^2$ and _stress_.\n\n| a | b |\n| - | - |\n| 1 | 2 |\n\n"
            "- item one\n- item two\n\n```\ncode\n\nmore code\n```\n\nClosing $$y$$ words.\n");
        MarkdownDocument streamed({}, &m_math);
        // The streaming bubble keeps shaped text, so every block, kept or rebuilt, must say so.
        streamed.setKeepsShapedText(true);
        const auto everyBlockKeepsItsShapes = [&streamed] {
            for (QTextBlock b = streamed.document()->begin(); b.isValid(); b = b.next()) {
                if (!b.layout()->cacheEnabled())
                    return false;
            }
            return true;
        };
        for (qsizetype n = 1; n <= answer.size(); n += 7) {
            streamed.setMarkdown(answer.left(n));
            QVERIFY2(everyBlockKeepsItsShapes(), qPrintable(QString::number(n)));
        }
        streamed.setMarkdown(answer);
        MarkdownDocument fresh({}, &m_math);
        fresh.setMarkdown(answer);
        QCOMPARE(streamed.document()->toHtml(), fresh.document()->toHtml());
        // A text that does not continue the shown one replaces it.
        streamed.setMarkdown("Other");
        QCOMPARE(streamed.document()->toPlainText(), QStringLiteral("Other"));
        QVERIFY(everyBlockKeepsItsShapes());
        QVERIFY(!fresh.document()->begin().layout()->cacheEnabled());
    }

    // A last block that draws nothing (a link definition) leaves the tail's block empty: it
    // is plain, streamed or not, whatever stood above it or in it before.
    void tailThatDrawsNothing_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("under a heading") << "# Report\n\n[a"
                                         << "# Report\n\n[a]: https://x.org";
        QTest::newRow("under a table") << "| a |\n| - |\n| 1 |\n\n## Soon"
                                       << "| a |\n| - |\n| 1 |\n\n[b]: https://x.org";
        QTest::newRow("under a list") << "- one\n- two\n\n> quo"
                                      << "- one\n- two\n\n[c]: /x";
    }
    void tailThatDrawsNothing() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        MarkdownDocument streamed({}, &m_math);
        streamed.setMarkdown(before);
        streamed.setMarkdown(after);
        MarkdownDocument fresh({}, &m_math);
        fresh.setMarkdown(after);
        QCOMPARE(streamed.document()->toHtml(), fresh.document()->toHtml());
        const QTextBlock last = fresh.document()->lastBlock();
        QVERIFY(last.text().isEmpty());
        QCOMPARE(last.blockFormat(), QTextBlockFormat());
        QCOMPARE(last.charFormat(), QTextCharFormat());
    }

    void completeBlocksAreKeptWhileStreaming() {
        const QString answer = QStringLiteral(
            "Intro line.\n\n| a | b |\n| --- | --- |\n| 1 | 2 |\n\nAfter the table.\n");
        MarkdownDocument streamed({}, &m_math);
        streamed.setMarkdown(markdown_utils::displayStreamText(answer.left(20)));
        QTextBlock intro = streamed.document()->begin();
        QCOMPARE(intro.text(), QStringLiteral("Intro line."));
        intro.setUserState(42); // marks the block: a rebuilt block would not carry it
        for (qsizetype n = 21; n <= answer.size(); ++n)
            streamed.setMarkdown(markdown_utils::displayStreamText(answer.left(n)));
        QCOMPARE(streamed.document()->begin().userState(), 42);
        MarkdownDocument fresh({}, &m_math);
        fresh.setMarkdown(markdown_utils::displayStreamText(answer));
        streamed.document()->begin().setUserState(-1);
        QCOMPARE(streamed.document()->toHtml(), fresh.document()->toHtml());
    }

    // The view draws only what changed (its layout's reports; kept as drawn when it grows, as a
    // streaming answer's view is, the part it grew by): shown, it must still hold the same
    // image as a fresh drawing after each kind of change.
    void aShownViewDrawsEveryChange() {
        QWidget window;
        window.resize(450, 400);
        auto* view = new MarkdownView(&window);
        view->setBackground(QColor(0x1A, 0x1B, 0x1C));
        view->setAttribute(Qt::WA_StaticContents);
        const auto show = [view](const QString& text) {
            view->setMarkdown(text);
            view->resize(view->width(), view->heightForWidth(view->width()));
        };
        view->setGeometry(10, 10, 400, 10);
        show(QStringLiteral("First paragraph of the answer.\n\nSecond, still"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(stalePixels(window, window), 0);
        show(QStringLiteral("First paragraph of the answer.\n\nSecond, still arriving.\n\n"
                            "- a list\n- that grows"));
        QCOMPARE(stalePixels(window, window), 0);
        show(QStringLiteral("Another answer altogether, **built** anew.")); // and shorter
        QCOMPARE(stalePixels(window, window), 0);
        view->resize(250, view->heightForWidth(250)); // laid out again at a new width
        QCOMPARE(stalePixels(window, window), 0);
    }

    void heightFollowsWidth() {
        MarkdownView view;
        view.setMarkdown(QString("A sentence that wraps when narrow. ").repeated(20));
        QVERIFY(view.hasHeightForWidth());
        QVERIFY(view.heightForWidth(200) > view.heightForWidth(700));
        QVERIFY(view.heightForWidth(700) > 0);

        // A view of fixed width is only ever given that width: it has one height, its size
        // hint, and asked for more room it answers for its own width and keeps the text laid
        // out there.
        view.setFixedWidth(300);
        const int height = view.heightForWidth(300);
        QVERIFY(!view.hasHeightForWidth());
        QCOMPARE(view.sizeHint(), QSize(300, height));
        QCOMPARE(view.minimumSizeHint(), view.sizeHint());
        QCOMPARE(view.heightForWidth(900), height);
        QCOMPARE(view.document()->textWidth(), 300.0);
    }
};

QTEST_MAIN(TestMarkdownView)
#include "test_markdown_view.moc"
