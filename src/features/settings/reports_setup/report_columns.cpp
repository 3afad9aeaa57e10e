/*
 * Sizes the report list's columns and measures wrapped text for them. fit starts from each
 * column's natural width, then hands spare room to the tool and company columns, or takes a
 * shortfall first from those two and then from the filter summary. breakLines is the single greedy
 * line breaker behind both lineStarts and lineCount, which differ only in what they collect.
 * oneLine gives the width a text needs when it is kept on one line.
 */
#include "features/settings/reports_setup/report_columns.h"

#include <algorithm>
#include <numeric>

namespace report_columns {

Widths fit(const Needs& needs, int available) {
    Widths widths = needs.natural;
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total <= available) {
        const int extra = available - total;
        widths[kTool] += extra / 2;
        // The odd pixel goes to the company: extra 7 gives the tool 3 and the company 4.
        widths[kTenant] += extra - extra / 2;
        return widths;
    }
    int over = total - available;
    // One pixel at a time from the wider of the two keeps them as even as their needs allow.
    while (over > 0) {
        const bool toolCanGive = widths[kTool] > needs.least[kTool];
        const bool tenantCanGive = widths[kTenant] > needs.least[kTenant];
        if (!toolCanGive && !tenantCanGive)
            break;
        // On a tie the tool gives first: with both at 100, the tool drops to 99 and the company is
        // next.
        const bool fromTool = !tenantCanGive || (toolCanGive && widths[kTool] >= widths[kTenant]);
        --widths[fromTool ? kTool : kTenant];
        --over;
    }
    // What is still over comes off the summary, but never below its least width; anything left
    // after that stays as overflow. With over 30 and the summary 20 above its least, the summary
    // loses 20.
    widths[kFilters] -= std::clamp(widths[kFilters] - needs.least[kFilters], 0, over);
    return widths;
}

namespace {

// Calls `startsLine` with the index of each line's first word.
template <typename StartsLine>
void breakLines(std::span<const int> words, int blank, int width, StartsLine startsLine) {
    int used = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The first word always opens a line, even one wider than the width. With widths 30, 40,
        // 50, blank 5 and width 80: 30+5+40 = 75 fits, 75+5+50 does not, so the starts are {0, 2}.
        if (i == 0 || used + blank + words[i] > width) {
            startsLine(int(i));
            used = words[i];
        } else {
            used += blank + words[i];
        }
    }
}

} // namespace

std::vector<int> lineStarts(std::span<const int> words, int blank, int width) {
    std::vector<int> starts;
    breakLines(words, blank, width, [&starts](int first) { starts.push_back(first); });
    return starts;
}

int lineCount(std::span<const int> words, int blank, int width) {
    int lines = 0;
    breakLines(words, blank, width, [&lines](int) { ++lines; });
    return lines;
}

int oneLine(std::span<const int> words, int blank) {
    if (words.empty())
        return 0;
    // Blanks sit only between words: three words of 10 with blank 5 give 40.
    return std::accumulate(words.begin(), words.end(), 0) + blank * int(words.size() - 1);
}

} // namespace report_columns
