#pragma once

#include <QString>

// A tooltip that shows outside text (the service's, the user's) as the characters it holds.
// QToolTip guesses the format and draws anything that looks like markup as rich text, so the
// text is escaped, with its spaces and line breaks kept. An empty text gives no tooltip.
QString plainToolTip(const QString& text);
