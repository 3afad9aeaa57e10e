#include "features/settings/reports_setup/report_columns.h"

#include <QTest>

#include <numeric>

using report_columns::Widths;
using Starts = std::vector<int>;

Q_DECLARE_METATYPE(Widths)
Q_DECLARE_METATYPE(Starts)

// How the report list shares its width among its columns: Source, Tool, Org/Company, Filters,
// Freq and the buttons.
class TestReportColumns : public QObject {
    Q_OBJECT

private slots:
    void widthsFollowTheTexts_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<Widths>("widths");
        // Natural and least widths of one list, gaps included.
        QTest::newRow("room to spare goes to the tool and the company")
            << 700 << Widths{80, 123, 163, 196, 70, 68};
        QTest::newRow("exactly enough") << 674 << Widths{80, 110, 150, 196, 70, 68};
        QTest::newRow("the wider of the tool and the company wraps first")
            << 650 << Widths{80, 110, 126, 196, 70, 68};
        QTest::newRow("then both, as evenly as they can")
            << 620 << Widths{80, 103, 103, 196, 70, 68};
        QTest::newRow("then the summary, once they are down to a word")
            << 560 << Widths{80, 90, 100, 152, 70, 68};
        QTest::newRow("never below a word: the list is wider than its room")
            << 300 << Widths{80, 90, 100, 50, 70, 68};
    }
    void widthsFollowTheTexts() {
        QFETCH(int, available);
        QFETCH(Widths, widths);
        report_columns::Needs needs;
        needs.natural = {80, 110, 150, 196, 70, 68};
        needs.least = {80, 90, 100, 50, 70, 68};
        const Widths fitted = report_columns::fit(needs, available);
        QCOMPARE(fitted, widths);
        const int total = std::accumulate(fitted.begin(), fitted.end(), 0);
        QCOMPARE(total, std::max(available, 458));
    }

    // How a tool's or a company's words break into lines: words of these widths, blanks of 4.
    void wordsBreakIntoLines_data() {
        QTest::addColumn<Starts>("words");
        QTest::addColumn<int>("width");
        QTest::addColumn<Starts>("starts");
        QTest::newRow("no words, no line") << Starts{} << 100 << Starts{};
        QTest::newRow("all on one line") << Starts{30, 20, 40} << 100 << Starts{0};
        QTest::newRow("a line filled exactly") << Starts{30, 20, 42} << 100 << Starts{0};
        QTest::newRow("one pixel over") << Starts{30, 20, 43} << 100 << Starts{0, 2};
        QTest::newRow("a word to a line") << Starts{60, 60, 60} << 100 << Starts{0, 1, 2};
        QTest::newRow("a word wider than the line has its own")
            << Starts{20, 150, 20, 20} << 100 << Starts{0, 1, 2};
    }
    void wordsBreakIntoLines() {
        QFETCH(Starts, words);
        QFETCH(int, width);
        QFETCH(Starts, starts);
        QCOMPARE(report_columns::lineStarts(words, 4, width), starts);
        QCOMPARE(report_columns::lineCount(words, 4, width), int(starts.size()));
        // On one line when, and only when, the text is no wider than the line.
        QCOMPARE(report_columns::oneLine(words, 4) <= width, starts.size() <= 1);
    }
};

QTEST_GUILESS_MAIN(TestReportColumns)
#include "test_report_columns.moc"
