#pragma once

#include <QString>

// Text transformations applied before an answer is drawn. All are pure.
namespace markdown_utils {

// Shown in place of a table that is still arriving.
inline const QString kTableMarker = QStringLiteral("\u23F3 *Generating table...*");

// Turns _emphasis_ into *emphasis* (the renderer's preferred form) outside code and math;
// snake_case_names are left alone. Only for display: stored and copied texts keep "_".
QString normaliseMarkdown(const QString& text);

// The streamed text with a table that is still being received hidden behind kTableMarker.
QString _rawDisplayStreamText(const QString& streamBuffer);
// _rawDisplayStreamText, normalised for display.
QString displayStreamText(const QString& streamBuffer);

} // namespace markdown_utils
