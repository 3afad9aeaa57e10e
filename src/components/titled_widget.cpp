/*
 * Builds a zero-margin column with a themed label directly above the given field, and names the
 * field after the label for accessibility.
 */
#include "components/titled_widget.h"

#include "theme/dark_theme.h"

#include <QLabel>
#include <QVBoxLayout>

TitledWidget::TitledWidget(const QString& label, QWidget* field, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_field(field) {
    const AppTheme& theme = darkTheme();
    // Plain text shows the label exactly as given, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme.text.bodyMedium);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    m_label->setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_label, 0, Qt::AlignLeft);
    column->addWidget(field);

    field->setAccessibleName(label);
    if (QWidget* input = field->focusProxy())
        input->setAccessibleName(label);
    // The buddy is the focus proxy when there is one, so the label's mnemonic moves focus to the
    // widget that actually takes input.
    m_label->setBuddy(field->focusProxy() ? field->focusProxy() : field);
}
