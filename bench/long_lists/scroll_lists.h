#pragma once

// Opens the file browser's folder list and the cache status table with 500 and with 10,000
// entries (the decoded answer handed to the list, shown and painted), then scrolls each through
// from top to bottom, painting every page, and prints how the costs grow with the list.
// Each figure is the median of five runs.
void reportScrolling();
