// Streams a 50 KB answer (prose, 40 tables, 20 formulas) in 500 pieces through the markdown
// view's document two ways and prints the costs:
//   (a) a full rebuild and layout after every piece,
//   (b) the incremental path (complete blocks kept, open tail rebuilt),
// then a 50 KB answer built and laid out from scratch with its formulas cached, against Qt's own
// QTextDocument::setMarkdown of the same text on the same machine in the same run.
// PIECES=N in the environment changes the number of pieces. With --screenshot FILE it instead
// draws a sample answer in a chat bubble into FILE.
#include "markdown/markdown_document.h"
#include "markdown/markdown_utils.h"
#include "markdown/markdown_view.h"
#include "markdown/math_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

const int kPieces = qEnvironmentVariableIntValue("PIECES") > 0
                        ? qEnvironmentVariableIntValue("PIECES")
                        : 500;
constexpr int kTables = 40;
constexpr int kFormulas = 20;
constexpr qsizetype kTargetSize = 50 * 1024;
constexpr int kTextWidth = 708; // the bubble's 740 less its inner spacing

QString table(int n) {
    QString t =
        QStringLiteral("| Month | Revenue | Costs | Margin |\n| --- | ---: | ---: | ---: |\n");
    for (int row = 0; row < 6; ++row)
        t += QStringLiteral("| M%1-%2 | %3 | %4 | %5%% |\n")
                 .arg(n)
                 .arg(row)
                 .arg(1000 + 37 * row * n)
                 .arg(600 + 11 * row)
                 .arg(20 + row);
    return t;
}

QString formula(int n) {
    if (n % 2 == 0)
        return QStringLiteral("$$\\sum_{k=1}^{%1} \\frac{k^2}{%1 + k} = \\int_0^{%1} x\\,dx$$")
            .arg(n + 2);
    return QStringLiteral("the ratio $\\frac{a_{%1}}{b_{%1}} \\approx \\sqrt{%1}$ holds").arg(n);
}

QString answer() {
    const QString prose = QStringLiteral(
        "Cash flow stayed **positive** through the quarter, with receivables collected faster "
        "than in the previous period and _operating costs_ held close to plan. The largest "
        "movements came from seasonal stock purchases and a one-off software renewal. ");
    QString text = QStringLiteral("# Quarterly summary\n\n");
    int tables = 0;
    int formulas = 0;
    for (int section = 0; text.size() < kTargetSize || tables < kTables || formulas < kFormulas;
         ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section + 1);
        text += prose + prose + QStringLiteral("\n\n");
        text +=
            QStringLiteral("- first point on item %1\n- second point with `code`\n\n").arg(section);
        if (tables < kTables)
            text += table(tables++) + QStringLiteral("\n");
        if (formulas < kFormulas && section % 2 == 0)
            text += QStringLiteral("In this part ") + formula(formulas++) + QStringLiteral(".\n\n");
        text += prose + QStringLiteral("\n\n");
    }
    return text;
}

double layOut(MarkdownDocument& document) {
    return document.document()->documentLayout()->documentSize().height();
}

// Formulas are typeset on the typesetter's thread: waits until every one asked for is done.
void waitForFormulas() {
    while (MathRenderer::instance().queuedCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

MarkdownDocument* makeDocument() {
    auto* document = new MarkdownDocument({}, &MathRenderer::instance());
    document->document()->setTextWidth(kTextWidth);
    return document;
}

int screenshot(const QString& path) {
    QFrame bubble;
    bubble.setObjectName("bubble");
    bubble.setStyleSheet("#bubble { background: #1A1B1C; border: 1px solid #6A00FF; "
                         "border-radius: 8px; }");
    bubble.setFixedWidth(740);
    auto* layout = new QVBoxLayout(&bubble);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* view = new MarkdownView(&bubble);
    layout->addWidget(view);
    view->setMarkdown(markdown_utils::normaliseMarkdown(QStringLiteral(
        "## Cash position\n\nYour _closing balance_ rose by **12%**, see "
        "[the report](https://example.com/report). The growth follows "
        "$r = \\frac{B_1 - B_0}{B_0}$ per month, and $1,200 and $300 stay amounts.\n\n"
        "1. Receivables collected faster\n2. Costs held to plan\n   - software renewal\n"
        "   - seasonal stock\n\n"
        "| Month | Revenue | Costs |\n| --- | ---: | ---: |\n| January | 12,400 | 8,100 |\n"
        "| February | 13,050 | 8,420 |\n| March | 14,900 | 9,000 |\n\n"
        "The forecast compounds over $n$ months:\n\n"
        "$$B_n = B_0 \\left(1 + \\frac{r}{12}\\right)^{n} \\quad\\text{with}\\quad "
        "\\sum_{k=1}^{n} x_k^2$$\n\nA broken formula stays readable: $\\frac{a$.\n")));
    waitForFormulas();
    bubble.adjustSize();
    bubble.resize(740, layout->totalHeightForWidth(740));
    return bubble.grab().save(path) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--screenshot")
        return screenshot(args[2]);

    const QString text = answer();
    std::vector<QString> prefixes;
    for (int i = 1; i <= kPieces; ++i)
        prefixes.push_back(text.left(text.size() * i / kPieces));

    // Typesets every formula once, so both runs measure building and layout only.
    {
        std::unique_ptr<MarkdownDocument> warm(makeDocument());
        warm->setMarkdown(markdown_utils::displayStreamText(text));
        waitForFormulas();
        layOut(*warm);
    }

    QElapsedTimer timer;
    std::unique_ptr<MarkdownDocument> full(makeDocument());
    timer.start();
    for (const QString& prefix : prefixes) {
        full->rebuild(markdown_utils::displayStreamText(prefix));
        layOut(*full);
    }
    const double fullMs = timer.nsecsElapsed() / 1e6;

    std::unique_ptr<MarkdownDocument> incremental(makeDocument());
    std::vector<double> pieceMs;
    for (const QString& prefix : prefixes) {
        timer.restart();
        incremental->setMarkdown(markdown_utils::displayStreamText(prefix));
        layOut(*incremental);
        pieceMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double incrementalMs = std::accumulate(pieceMs.begin(), pieceMs.end(), 0.0);
    const std::size_t tenth = pieceMs.size() / 10;
    const double first = std::accumulate(pieceMs.begin(), pieceMs.begin() + tenth, 0.0) / tenth;
    const double last = std::accumulate(pieceMs.end() - tenth, pieceMs.end(), 0.0) / tenth;

    // Best of three fresh documents, each built and laid out from nothing.
    double scratchMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        std::unique_ptr<MarkdownDocument> scratch(makeDocument());
        timer.restart();
        scratch->setMarkdown(markdown_utils::displayStreamText(text));
        layOut(*scratch);
        scratchMs = std::min(scratchMs, timer.nsecsElapsed() / 1e6);
        std::printf("  fresh run %d: %.1f ms\n", run, timer.nsecsElapsed() / 1e6);
    }

    // The same answer through Qt's own markdown reader, which typesets no formula and draws no
    // table of its own: what building the view costs beyond reading markdown.
    double qtMs = 1e9;
    const QString display = markdown_utils::displayStreamText(text);
    for (int run = 0; run < 3; ++run) {
        QTextDocument plain;
        plain.setTextWidth(kTextWidth);
        timer.restart();
        plain.setMarkdown(display);
        plain.documentLayout()->documentSize();
        qtMs = std::min(qtMs, timer.nsecsElapsed() / 1e6);
    }

    std::printf("answer: %lld characters, %d pieces, %d tables, %d formulas\n",
                static_cast<long long>(text.size()), kPieces, kTables, kFormulas);
    std::printf("(a) full rebuild per piece:  %10.1f ms\n", fullMs);
    std::printf("(b) incremental:             %10.1f ms\n", incrementalMs);
    std::printf("ratio (a)/(b):               %10.1f   (goal >= 20)\n", fullMs / incrementalMs);
    std::printf("(b) last 10%% / first 10%%:    %10.2f   (goal <= 1.5; %.3f ms vs %.3f ms)\n",
                last / first, last, first);
    std::printf("from scratch, cached math:   %10.1f ms\n", scratchMs);
    std::printf("QTextDocument::setMarkdown:  %10.1f ms\n", qtMs);
    std::printf("ratio from_scratch_vs_qt_markdown: %.2f (goal <= 0.7)\n", scratchMs / qtMs);
    return 0;
}
