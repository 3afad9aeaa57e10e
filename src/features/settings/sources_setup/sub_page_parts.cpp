/*
 * Builders for pieces that several source subpages share. Each call makes new widgets under the
 * given parent and returns the outermost one. setUpCardList instead styles a list view it is
 * given, in place.
 */
#include "features/settings/sources_setup/sub_page_parts.h"

#include "components/text_label.h"
#include "theme/dark_theme.h"

#include "theme/scroll_bar_style.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace sub_page_parts {

QWidget* headerRow(const QString& title, QWidget* trailing, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    QLabel* label = textLabel(title, theme.text.titleLarge, theme.colors.onSurface, row);
    label->setWordWrap(true);
    // Stretch 1 lets the title take the spare width and wrap, while the trailing widget keeps its
    // own size.
    layout->addWidget(label, 1);
    // A null trailing widget leaves the title alone in the row.
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QWidget* emptyText(const QString& text, QLabel** label, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 25, 8, 25);
    QLabel* made = textLabel(text, theme.text.bodyMedium, theme.colors.onSurface, box);
    made->setAlignment(Qt::AlignCenter);
    made->setWordWrap(true);
    layout->addWidget(made);
    // The stretch below keeps the text at the top when the box is taller than needed.
    layout->addStretch(1);
    // The label pointer is optional, for callers that change the text later.
    if (label)
        *label = made;
    return box;
}

void setUpCardList(QAbstractItemView* view, const QString& accessibleName) {
    const AppTheme& theme = darkTheme();
    view->setAccessibleName(accessibleName);
    // Rows are display-only: no editing and no selection.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(theme.text.bodyLarge);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The viewport paints no background of its own, so the card behind it shows.
    view->viewport()->setAutoFillBackground(false);
    QPalette palette = view->palette();
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, theme.colors.onSurface);
    for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, theme.colors.surface);
    palette.setColor(QPalette::Highlight, theme.colors.primary);
    // Disabled rows get a translucent dark text so they read as inactive.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0, 97));
    view->setPalette(palette);
    applyThinScrollBarStyle(view->verticalScrollBar());
}

} // namespace sub_page_parts
