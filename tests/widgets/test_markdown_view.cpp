#include "markdown/byte_lru.h"
#include "markdown/formula_object.h"
#include "markdown/link_opener.h"
#include "markdown/markdown_document.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "markdown/math_renderer.h"
#include "support/stale_pixels.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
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

// The typeset formulas in the document.
QList<QTextCharFormat> formulas(QTextDocument* document) {
    QList<QTextCharFormat> out;
    for (const Fragment& f : fragments(document)) {
        if (f.format.objectType() == formula_format::kObjectType)
            out.append(f.format);
    }
    return out;
}

// Formulas are typeset on the typesetter's thread: this waits until the document has no
// formula left that shows its source for want of its image.
bool typeset(MarkdownDocument& document) {
    return QTest::qWaitFor([&document] { return document.pendingFormulas() == 0; }, 60000);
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

    // Under the sanitizers and a full machine a first formula can take longer than the
    // program's budget; only the test of the budget itself runs with a short one.
    static constexpr std::chrono::milliseconds kPatientBudget{30000};

private slots:
    void initTestCase() {
        m_math.setTimeBudget(kPatientBudget);
        MathRenderer::instance().setTimeBudget(kPatientBudget);
    }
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
        QVERIFY(formulas(doc.document()).isEmpty());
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
        QVERIFY(formulas(doc.document()).isEmpty());
        QVERIFY(!m_math.engineStarted()); // no formula, no typesetter
    }

    void formulasAreTypesetAsImages() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Area $\\pi r_1^2$ here\n\n$$\\frac{a_1}{b}$$\n\nand \\(x\\) end");
        QVERIFY(typeset(doc));
        const QList<QTextCharFormat> found = formulas(doc.document());
        QCOMPARE(found.size(), 3);
        for (const QTextCharFormat& formula : found) {
            const QImage image = m_math.image(formula.stringProperty(formula_format::kTex),
                                              formula.boolProperty(formula_format::kDisplay),
                                              formula.font(), formula.foreground().color());
            QVERIFY(!image.isNull());
            const QSizeF size = formula.property(formula_format::kSize).toSizeF();
            QVERIFY(size.width() > 4 && size.height() > 4);
        }
        // Subscripts inside TeX never turn into emphasis or vanish into the parser.
        QVERIFY(!doc.document()->toPlainText().contains(u'$'));
        const QTextBlock display = doc.document()->begin().next();
        QCOMPARE(display.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    // A formula that cannot be shown as an image reads as what was written, in the text's own
    // colour once the typesetter has given up on it.
    void failingFormulaShowsItsSource_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("budgetMs");
        QTest::newRow("rejected") << "Bad $\\frac{a$ and \\(\\nosuchmacro x\\) stay" << 0;
        QTest::newRow("too long") << "Long \\(" + QString("x+").repeated(501) + "y\\) stays" << 0;
        QTest::newRow("too large") << "A $\\rule{300em}{300em}$ square" << 0;
        QTest::newRow("too slow") << "A \\(" + QString("\\sum_{k=1}^{n} ").repeated(60) + "k\\) sum"
                                  << 1;
    }
    void failingFormulaShowsItsSource() {
        QFETCH(QString, markdown);
        QFETCH(int, budgetMs);
        if (budgetMs > 0)
            m_math.setTimeBudget(std::chrono::milliseconds(budgetMs));
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown(markdown);
        const bool done = typeset(doc);
        m_math.setTimeBudget(kPatientBudget);
        QVERIFY(done);
        QCOMPARE(doc.readableText(), markdown);
        QVERIFY(formulas(doc.document()).isEmpty());
        for (const Fragment& f : fragments(doc.document()))
            QCOMPARE(f.format.foreground().color(), QColor("#FAFAFA"));
    }

    void mathInCodeStaysCode() {
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Use `$x$` or\n\n```\n$$y$$\n```");
        QCOMPARE(doc.document()->toPlainText(), QStringLiteral("Use $x$ or\n$$y$$"));
        QVERIFY(formulas(doc.document()).isEmpty());
    }

    // The placeholders' private-use characters are text like any other in an answer: they hide
    // nothing and name no formula; code and link addresses show formulas as written.
    void placeholderCharactersAreText_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("count");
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
        QFETCH(int, count);
        QFETCH(QString, href);
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown(markdown);
        QVERIFY(typeset(doc));
        QCOMPARE(doc.document()->toPlainText(), shown);
        QCOMPARE(formulas(doc.document()).size(), count);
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
        // Formulas that arrive once their blocks are kept are put in place as a fresh build
        // of cached formulas draws them.
        QVERIFY(typeset(streamed));
        MarkdownDocument fresh({}, &m_math);
        fresh.setMarkdown(answer);
        QCOMPARE(fresh.pendingFormulas(), 0);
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

    // The typesetter works on its own thread: a finished message shows each formula's source
    // until its image arrives, then only that formula changes.
    void formulaArrivesIntoAFinishedMessage() {
        MathRenderer cold;
        cold.setTimeBudget(kPatientBudget);
        MarkdownDocument doc({}, &cold);
        doc.document()->setTextWidth(600);
        doc.setMarkdown("Intro paragraph.\n\nThe margin $m = \\frac{R - C}{R}$ holds.\n\n"
                        "| a | b |\n| --- | --- |\n| 1 | 2 |\n\nClosing words.");
        QCOMPARE(doc.pendingFormulas(), 1);
        QVERIFY(formulas(doc.document()).isEmpty());
        QTextBlock intro = doc.document()->begin();
        QTextBlock margin = intro.next();
        QCOMPARE(margin.text(), QStringLiteral("The margin $m = \\frac{R - C}{R}$ holds."));
        QCOMPARE(margin.begin().fragment().charFormat().foreground().color(), QColor("#FAFAFA"));
        QCOMPARE((++margin.begin()).fragment().charFormat().foreground().color(),
                 MarkdownStyle().mathSource);
        const QString readable = doc.readableText();
        // Marks the blocks: a rebuilt block would not carry them.
        intro.setUserState(1);
        margin.setUserState(2);
        doc.document()->lastBlock().setUserState(3);
        const qreal introHeight =
            doc.document()->documentLayout()->blockBoundingRect(intro).height();

        QSignalSpy arrived(&cold, &MathRenderer::formulasReady);
        QVERIFY(arrived.wait(60000));
        QCOMPARE(doc.pendingFormulas(), 0);
        QCOMPARE(formulas(doc.document()).size(), 1);
        QCOMPARE(doc.document()->begin().userState(), 1);
        QCOMPARE(doc.document()->begin().next().userState(), 2);
        QCOMPARE(doc.document()->lastBlock().userState(), 3);
        QCOMPARE(doc.document()->begin().next().text(),
                 QStringLiteral("The margin ") + QChar(QChar::ObjectReplacementCharacter) +
                     QStringLiteral(" holds."));
        QCOMPARE(doc.document()->lastBlock().text(), QStringLiteral("Closing words."));
        QCOMPARE(doc.document()->documentLayout()->blockBoundingRect(intro).height(), introHeight);
        QCOMPARE(doc.readableText(), readable);
        // Drawn once more from the cache, the same formula is in place at once.
        MarkdownDocument again({}, &cold);
        again.setMarkdown("Again $m = \\frac{R - C}{R}$.");
        QCOMPARE(again.pendingFormulas(), 0);
        QCOMPARE(formulas(again.document()).size(), 1);
        // The same formula twice side by side: their sources share a fragment, both arrive.
        MarkdownDocument twins({}, &cold);
        twins.setMarkdown("\\(q_9\\)\\(q_9\\) twice");
        QVERIFY(typeset(twins));
        QCOMPARE(twins.document()->toPlainText(),
                 QString(2, QChar::ObjectReplacementCharacter) + QStringLiteral(" twice"));
    }

    // The caches hold at most their limits; a formula whose image was let go is drawn again
    // when it is next painted.
    void formulaCachesAreBounded() {
        ByteLru<QString> lru(100, [](const QString& value) { return value.size(); });
        lru.insert("a", QString(40, u'x')); // 42 bytes with its key
        lru.insert("b", QString(40, u'x'));
        QVERIFY(lru.find("a")); // a is now the newer
        lru.insert("c", QString(40, u'x'));
        QVERIFY(lru.contains("a") && lru.contains("c") && !lru.contains("b"));
        QVERIFY(lru.bytes() <= 100);
        lru.insert("big", QString(200, u'x'));
        QVERIFY(!lru.contains("big"));

        MathRenderer math;
        math.setTimeBudget(kPatientBudget);
        const qsizetype limit = 256 * 1024; // room for about a dozen of the formulas below
        math.setCacheLimits(limit, limit);
        MarkdownDocument doc({}, &math);
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("Item $x_{%1}^2 + %1$.\n\n").arg(i);
        doc.setMarkdown(text);
        QVERIFY(typeset(doc));
        QCOMPARE(formulas(doc.document()).size(), 40);
        QVERIFY(math.cachedBytes() <= 2 * limit);
        const QTextCharFormat first = formulas(doc.document()).first();
        const auto image = [&] {
            return math.image(first.stringProperty(formula_format::kTex), false, first.font(),
                              first.foreground().color());
        };
        QVERIFY(image().isNull()); // let go, and asked for again
        QSignalSpy arrived(&math, &MathRenderer::formulasReady);
        QVERIFY(arrived.wait(60000));
        QVERIFY(!image().isNull());
    }

    // Screen readers read what a message shows: paragraphs, table cells row by row, formulas as
    // their TeX source, and are told of each piece that streams in.
    void accessibleTextOfAMessage() {
        MarkdownView view;
        view.setFixedWidth(600);
        view.setMarkdown("Cash is **up**.\n\n| Month | Total |\n| --- | ---: |\n| May | 12 |\n\n"
                         "Rate $r_1 = 2$ here.");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QVERIFY(accessible->state().readOnly);
        const QString expected =
            QStringLiteral("Cash is up.\nMonth\nTotal\nMay\n12\nRate $r_1 = 2$ here.");
        QCOMPARE(accessible->text(QAccessible::Name), expected);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(expected.size()));
        QCOMPARE(text->text(0, 4), QStringLiteral("Cash"));
        // Typeset or not, a formula reads as its source.
        QTRY_VERIFY_WITH_TIMEOUT(!formulas(view.document()).isEmpty(), 60000);
        QCOMPARE(accessible->text(QAccessible::Name), expected);

        // Streaming: what is read follows every piece, the table's cells once it is there.
        MarkdownView streaming;
        QAccessibleInterface* streamed = QAccessible::queryAccessibleInterface(&streaming);
        const QList<QPair<QString, QString>> pieces = {
            {"The total", "The total"},
            {"The total is $\\sum x$", "The total is $\\sum x$"},
            {"The total is $\\sum x$.\n\n| a | b |\n| --- | --- |\n| 1 | 2 |",
             "The total is $\\sum x$.\na\nb\n1\n2"}};
        for (const auto& [markdown, read] : pieces) {
            streaming.setMarkdown(markdown);
            QCOMPARE(streamed->text(QAccessible::Name), read);
            QCOMPARE(streamed->textInterface()->characterCount(), int(read.size()));
        }
    }

    // An open block beyond kMaxOpenBlock is plain text until it is complete: each piece of it
    // would otherwise cost a markdown build of all of it. Complete, it is markdown again.
    void hugeOpenBlockIsPlainUntilComplete() {
        const QString huge =
            (QStringLiteral("**bold** and") + QChar(0) + u' ').repeated(5000); // 70,000 characters
        QVERIFY(huge.size() > MarkdownDocument::kMaxOpenBlock);
        MarkdownDocument doc({}, &m_math);
        doc.setMarkdown("Intro *text*.\n\n" + huge.left(14 * 70)); // whole pieces
        QVERIFY(!doc.document()->lastBlock().text().contains(u"**"));
        doc.setMarkdown("Intro *text*.\n\n" + huge);
        QCOMPARE(doc.document()->begin().text(), QStringLiteral("Intro text."));
        QString plain = huge;
        plain.replace(QChar(0), QChar(0xFFFD));
        QCOMPARE(doc.document()->lastBlock().text(), plain);
        for (const Fragment& f : fragments(doc.document())) {
            if (f.text.contains(u"**"))
                QCOMPARE(f.format.fontWeight(), int(QFont::Medium));
        }
        doc.setMarkdown("Intro *text*.\n\n" + huge + "\n\nAfter.");
        MarkdownDocument fresh({}, &m_math);
        fresh.setMarkdown("Intro *text*.\n\n" + huge + "\n\nAfter.");
        QVERIFY(!fresh.document()->toPlainText().contains(u"**"));
        QCOMPARE(doc.document()->toHtml(), fresh.document()->toHtml());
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

    // A view at rest has let its built text go; it keeps its height, draws the same and reads
    // the same when it is needed again, and a view whose height is not settled never rests.
    void aRestingViewComesBackTheSame() {
        QWidget window;
        window.resize(460, 400);
        auto* view = new MarkdownView(&window);
        view->setFixedWidth(420);
        view->setMarkdown(QStringLiteral("## Summary\n\nRevenue reached **12,400**.\n\n"
                                         "- north\n- south\n\n| a | b |\n| --- | --- |\n"
                                         "| 1 | 2 |\n"));
        view->setGeometry(10, 10, 420, view->heightForWidth(420));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int height = view->heightForWidth(420);
        const QString readable = view->readableText();
        const QImage drawn = view->grab().toImage();

        view->rest();
        QVERIFY(view->isResting());
        QCOMPARE(view->heightForWidth(420), height);
        QCOMPARE(view->sizeHint(), QSize(420, height));
        QVERIFY(view->isResting()); // measuring at its width needs no text
        QCOMPARE(view->grab().toImage(), drawn);
        QVERIFY(!view->isResting());

        view->rest();
        QCOMPARE(view->readableText(), readable); // kept: it was read before
        QVERIFY(view->isResting());
        view->setMarkdown(QStringLiteral("Another text."));
        QCOMPARE(view->readableText(), QStringLiteral("Another text."));

        MarkdownView free; // its height follows its width
        free.setMarkdown(QStringLiteral("Some text."));
        (void)free.heightForWidth(300);
        free.rest();
        QVERIFY(!free.isResting());
        MarkdownView streaming;
        streaming.setFixedWidth(300);
        streaming.setKeepsShapedText(true);
        streaming.setMarkdown(QStringLiteral("Arriving"));
        (void)streaming.heightForWidth(300);
        streaming.rest();
        QVERIFY(!streaming.isResting());
        MarkdownView unmeasured;
        unmeasured.setFixedWidth(300);
        unmeasured.setMarkdown(QStringLiteral("Never laid out"));
        unmeasured.rest();
        QVERIFY(!unmeasured.isResting());
    }
};

QTEST_MAIN(TestMarkdownView)
#include "test_markdown_view.moc"
