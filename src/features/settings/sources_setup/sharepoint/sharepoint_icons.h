#pragma once

#include <QColor>
#include <QIcon>

// The glyphs of the SharePoint cache and file browser screens, drawn by the program.
namespace sharepoint_icons {

QIcon globe(int size, const QColor& color);
QIcon storage(int size, const QColor& color);
QIcon folder(int size, const QColor& color);
QIcon file(int size, const QColor& color);
QIcon chevronRight(int size, const QColor& color);
QIcon clear(int size, const QColor& color);
QIcon cloudUpload(int size, const QColor& color);
QIcon refresh(int size, const QColor& color);

} // namespace sharepoint_icons
