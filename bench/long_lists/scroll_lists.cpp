/*
 * Measures how the file browser's folder list and the cache status table scale. Each view is built
 * straight from synthetic entries, without the service: a list view with a row delegate and a
 * table view with fixed-height rows. measure times opening, meaning construction, model fill, show
 * and a first paint, and then a full paged scroll. Both are repeated kRuns times and the medians
 * are kept. Small warm-up runs come first and their results are dropped; report then prints the
 * large-over-small ratios.
 */
#include "scroll_lists.h"

#include "features/settings/cache_status/cache_action_delegate.h"
#include "features/settings/cache_status/cached_files_model.h"
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/settings/sources_setup/sharepoint/browser_row_delegate.h"
#include "theme/dark_theme.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Odd, so the median is a single middle value: with five sorted runs, index 2.
constexpr int kRuns = 5;

Json folderItems(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = "item-" + std::to_string(i);
        // Every tenth entry (0, 10, …) is a folder. Files get size 40000 + i * 37.
        if (i % 10 == 0)
            items.push_back(
                {{"item_id", id}, {"name", "Folder " + std::to_string(i)}, {"is_folder", true}});
        else
            items.push_back({{"item_id", id},
                             {"file_id", id},
                             {"name", "Delivery note " + std::to_string(i) + ".pdf"},
                             {"is_folder", false},
                             {"size", 40000 + i * 37}});
    }
    return items;
}

Json cachedFiles(int count) {
    Json files = Json::array();
    for (int i = 0; i < count; ++i)
        files.push_back(
            {{"file_id", "file-" + std::to_string(i)},
             {"file_name", "Quarterly management accounts, part " + std::to_string(i) + ".xlsx"},
             {"site_id", "northwind.sharepoint.com,site-" + std::to_string(i % 7)},
             {"metadata", {{"mime_type", i % 2 ? "application/pdf" : "text/csv"}}}});
    return files;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an odd count this is the true median. It needs at least one value.
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    // nsecsElapsed divided by 1e6 gives milliseconds with a fraction.
    return timer.nsecsElapsed() / 1e6;
}

// Paints every page of the view, top to bottom.
void scrollThrough(QAbstractItemView& view) {
    QScrollBar* bar = view.verticalScrollBar();
    // Steps one viewport height at a time, at least 1 so the loop advances even on a zero-height
    // viewport. The last value is clamped to the maximum so the bottom is painted. With a
    // 500-pixel viewport and a maximum of 1200 it paints at 0, 500, 1000 and 1200, then stops.
    const int page = std::max(1, view.viewport()->height());
    for (int value = 0;; value += page) {
        bar->setValue(std::min(value, bar->maximum()));
        (void)view.viewport()->grab();
        if (value >= bar->maximum())
            break;
    }
}

struct Costs {
    double openMs;
    double scrollMs;
    double total() const { return openMs + scrollMs; }
};

// The unique_ptr deletes the view at the end of each run, and the model and delegate go with it as
// its children. Each run therefore starts from a fresh widget.
Costs measure(const std::function<QAbstractItemView*(const Json&)>& open, const Json& entries) {
    std::vector<double> opens, scrolls;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QAbstractItemView> view(open(entries));
        // A fixed size, so every run paints the same area.
        view->resize(602, 520);
        view->show();
        (void)view->grab();
        opens.push_back(msSince(timer));
        timer.restart();
        scrollThrough(*view);
        scrolls.push_back(msSince(timer));
    }
    return {median(opens), median(scrolls)};
}

QAbstractItemView* folderList(const Json& items) {
    auto* list = new QListView;
    auto* model = new BrowserItemsModel(list);
    list->setItemDelegate(new BrowserRowDelegate(list));
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    model->setEntries(BrowserRowKind::item, items);
    // Two selected rows, so the selected-row painting is part of the cost.
    model->setSelection({QStringLiteral("item-1"), QStringLiteral("item-2")});
    list->setModel(model);
    return list;
}

QAbstractItemView* cacheTable(const Json& files) {
    auto* table = new QTableView;
    auto* model = new CachedFilesModel(table);
    table->setItemDelegate(new CacheActionDelegate(table));
    table->verticalHeader()->hide();
    // Fixed 44-pixel rows, so the table needs no per-row height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(44);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    model->setFiles(files);
    model->setSiteNames(
        {{QStringLiteral("northwind.sharepoint.com,site-1"), QStringLiteral("Operations")}});
    table->setModel(model);
    return table;
}

// The large list has 20 times the entries of the small one. The ratios divide the large figures by
// the small ones, against goals of 10 for opening and 25 for opening plus scrolling.
void report(const char* name, int small, int large, const Costs& a, const Costs& b) {
    std::printf("%s: open %d entries %.1f ms, %d entries %.1f ms; full scroll %.1f ms, %.1f ms\n",
                name, small, a.openMs, large, b.openMs, a.scrollMs, b.scrollMs);
    std::printf("ratio %s_open_%d_vs_%d: %.2f (goal <= 10)\n", name, large, small,
                b.openMs / a.openMs);
    std::printf("ratio %s_open_and_scroll_%d_vs_%d: %.2f (goal <= 25)\n", name, large, small,
                b.total() / a.total());
}

} // namespace

void reportScrolling() {
    const Json smallItems = folderItems(500), largeItems = folderItems(10000);
    const Json smallFiles = cachedFiles(500), largeFiles = cachedFiles(10000);
    // The warm-up results are discarded; only the calls in report are printed.
    measure(folderList, folderItems(100)); // warm up fonts, icons and styles
    measure(cacheTable, cachedFiles(100));
    report("folder_list", 500, 10000, measure(folderList, smallItems),
           measure(folderList, largeItems));
    report("cache_table", 500, 10000, measure(cacheTable, smallFiles),
           measure(cacheTable, largeFiles));
}
