#pragma once

#include "features/settings/reports_setup/report_columns.h"

#include <QList>
#include <QStringView>

#include <cstddef>
#include <vector>

class QFont;
class ReportRowsModel;

// The report list's texts, measured once whenever its rows change, so that fitting the columns
// to the list's width measures no text again however long the list: each column's widest text
// on one line, the widest word of the tool and of the company (which wrap), and the words of
// every distinct tool and company, whose lines are counted at any width. Each distinct text and
// word is measured once.
class ReportTextMeasure {
public:
    void measure(const ReportRowsModel& rows, const QFont& font);

    // Per column, gaps left out: its widest text on one line, and for the tool and the company
    // their widest word (the other columns never wrap).
    const report_columns::Widths& widest() const { return m_widest; }
    const report_columns::Widths& widestWord() const { return m_widestWord; }
    // Per row, the lines its tool and its company take at their widths, whichever is more.
    std::vector<int> rowLines(int toolWidth, int tenantWidth) const;

    // A text's words, as they are measured and broken into lines.
    static QList<QStringView> wordsOf(QStringView text);

private:
    // The word widths of each distinct text of one wrapping column, one text after another.
    struct Wrapping {
        std::vector<int> widths;
        // Where each text's words begin, then where the last one ends.
        std::vector<std::size_t> starts;
        // Each row's text, by its place among the distinct ones.
        std::vector<int> ofRow;

        // The lines of each distinct text at the width.
        std::vector<int> lines(int blank, int width) const;
    };

    report_columns::Widths m_widest{};
    report_columns::Widths m_widestWord{};
    int m_blank = 0;
    Wrapping m_tool;
    Wrapping m_tenant;
};
