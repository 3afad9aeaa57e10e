#pragma once

#include <QString>

class QAbstractScrollArea;

// Names an area's scroll bars for screen readers after what they scroll: "Scroll settings"
// (and "Scroll settings sideways" for the horizontal one).
void nameScrollBars(QAbstractScrollArea* area, const QString& what);
