/*
 * Walks every row once and records what fitting the columns needs, so fitting never measures text
 * again. Source, filters and frequency keep only their widest one-line width. Tool and company
 * texts are deduplicated; each distinct one is split into words whose widths are stored end to end
 * in a Wrapping, and ofRow points each row at its text. rowLines later counts the lines of each
 * distinct text at given widths and maps them back to the rows, so measure has to run before it.
 */
#include "features/settings/reports_setup/report_text_measure.h"

#include "features/settings/reports_setup/report_rows_model.h"

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <algorithm>

using Column = ReportRowsModel::Column;

void ReportTextMeasure::measure(const ReportRowsModel& rows, const QFont& font) {
    const QFontMetrics metrics(font);
    // Everything is cleared first since measure runs again whenever the rows change; the Wrapping
    // members are replaced whole so no text of the old rows remains.
    m_widest = {};
    m_widestWord = {};
    m_blank = metrics.horizontalAdvance(QLatin1Char(' '));
    m_tool = {};
    m_tenant = {};
    // Lists repeat their texts (one company on many rows, the same summary): each is measured
    // once.
    QHash<QString, int> advances;
    QHash<QString, int> wordWidths;
    // Each distinct tool and company by its place among them.
    QHash<QString, int> placeOfTool;
    QHash<QString, int> placeOfTenant;
    // Measures a text only the first time the given cache sees it; whole texts and single words
    // use separate caches.
    const auto measured = [&metrics](QHash<QString, int>& cache, const QString& text) {
        auto it = cache.constFind(text);
        if (it == cache.cend())
            it = cache.insert(text, metrics.horizontalAdvance(text));
        return *it;
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int column : {Column::source, Column::filters, Column::frequency}) {
            int& widest = m_widest[std::size_t(column)];
            widest = std::max(widest, measured(advances, rows.text(row, column)));
        }
        for (int column : {Column::tool, Column::tenant}) {
            const QString text = rows.text(row, column);
            const bool tool = column == Column::tool;
            QHash<QString, int>& places = tool ? placeOfTool : placeOfTenant;
            Wrapping& wrapping = tool ? m_tool : m_tenant;
            // A text seen before only records its place for this row, since its words are already
            // stored.
            if (const auto known = places.constFind(text); known != places.cend()) {
                wrapping.ofRow.push_back(*known);
                continue;
            }
            // A new text's place is the count of distinct texts so far, e.g. the third distinct
            // company gets 2, and its words start where the stored widths end.
            wrapping.ofRow.push_back(int(wrapping.starts.size()));
            places.insert(text, int(wrapping.starts.size()));
            const std::size_t first = wrapping.widths.size();
            wrapping.starts.push_back(first);
            int& widestWord = m_widestWord[std::size_t(column)];
            for (QStringView word : wordsOf(text)) {
                const int width = measured(wordWidths, word.toString());
                wrapping.widths.push_back(width);
                widestWord = std::max(widestWord, width);
            }
            int& widest = m_widest[std::size_t(column)];
            // oneLine gets only this text's word widths, from first on, with the blank's width,
            // giving the text's width on one line.
            widest = std::max(widest, report_columns::oneLine(
                                          std::span(wrapping.widths).subspan(first), m_blank));
        }
    }
    // A closing start is appended so text i's words lie between starts[i] and starts[i+1], the
    // last text included.
    for (Wrapping* wrapping : {&m_tool, &m_tenant})
        wrapping->starts.push_back(wrapping->widths.size());
}

std::vector<int> ReportTextMeasure::Wrapping::lines(int blank, int width) const {
    const std::span<const int> all(widths);
    std::vector<int> counts;
    counts.reserve(starts.size());
    // Runs over neighbouring starts, so with the closing entry there is one count per distinct
    // text; starts [0, 2, 5] count words 0 to 1, then words 2 to 4.
    for (std::size_t text = 0; text + 1 < starts.size(); ++text)
        counts.push_back(report_columns::lineCount(
            all.subspan(starts[text], starts[text + 1] - starts[text]), blank, width));
    return counts;
}

std::vector<int> ReportTextMeasure::rowLines(int toolWidth, int tenantWidth) const {
    const std::vector<int> tools = m_tool.lines(m_blank, toolWidth);
    const std::vector<int> tenants = m_tenant.lines(m_blank, tenantWidth);
    // Sized by the tool rows; the company's ofRow has the same length because measure pushes to
    // both for every row.
    std::vector<int> rows(m_tool.ofRow.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = std::max(tools[std::size_t(m_tool.ofRow[row])],
                             tenants[std::size_t(m_tenant.ofRow[row])]);
    return rows;
}

// Words are runs of non-space characters; the position one past the end counts as a space so the
// last word closes. Leading, trailing and repeated spaces give no empty words, and a blank text
// gives none.
QList<QStringView> ReportTextMeasure::wordsOf(QStringView text) {
    QList<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i].isSpace();
        if (blank && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words;
}
