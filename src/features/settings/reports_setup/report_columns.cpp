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
        const bool fromTool = !tenantCanGive || (toolCanGive && widths[kTool] >= widths[kTenant]);
        --widths[fromTool ? kTool : kTenant];
        --over;
    }
    widths[kFilters] -= std::clamp(widths[kFilters] - needs.least[kFilters], 0, over);
    return widths;
}

} // namespace report_columns
