#pragma once

#include <array>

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

} // namespace report_columns
