#include "features/settings/sources_setup/sub_page_parts.h"

#include "components/text_label.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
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
    layout->addWidget(label, 1);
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
    layout->addStretch(1);
    if (label)
        *label = made;
    return box;
}

} // namespace sub_page_parts
