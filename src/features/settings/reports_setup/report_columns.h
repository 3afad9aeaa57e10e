#pragma once

#include <array>
#include <span>
#include <vector>

// The widths of the report list's six columns (Source, Tool, Org/Company, Filters, Freq and the
// buttons), each with its gap to the next.
namespace report_columns {

inline constexpr int kCount = 6;
inline constexpr int kTool = 1;
inline constexpr int kTenant = 2;
inline constexpr int kFilters = 3;
// The filter summary is at most this wide (and cut with an ellipsis to fit).
inline constexpr int kFiltersMaximum = 180;

using Widths = std::array<int, kCount>;

// What each column asks for: `natural`, its widest text on one line, heading included (the
// summary's at most kFiltersMaximum); `least`, the narrowest it can be without cutting a word or
// its heading (the tool and the company wrap onto more lines instead, the summary is cut with
// an ellipsis). Both count the gap.
struct Needs {
    Widths natural{};
    Widths least{};
};

// Every column as wide as its text. Room left over goes to the tool and the company alike. A
// shortfall is taken first from the wider of the tool and the company, which wrap onto more lines
// and lose nothing, never below a word; then from the summary, which is cut. What still does not
// fit makes the list wider than `available` (it scrolls sideways) rather than cut a word.
Widths fit(const Needs& needs, int available);

// A text's words broken into lines of the width: each line takes words while they fit, one blank
// between them; a word wider than the width has a line of its own. `words` are the words'
// widths. Gives the index of each line's first word (none for no words).
std::vector<int> lineStarts(std::span<const int> words, int blank, int width);
// How many lines that makes.
int lineCount(std::span<const int> words, int blank, int width);
// The words' width on one line.
int oneLine(std::span<const int> words, int blank);

} // namespace report_columns
