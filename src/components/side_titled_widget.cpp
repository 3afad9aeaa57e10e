#include "components/side_titled_widget.h"

#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>

SideTitledWidget::SideTitledWidget(const QString& label, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_control(control) {
    const AppTheme& theme = darkTheme();
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme.text.bodySmall);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    m_label->setPalette(palette);
    m_label->setBuddy(control);
    control->setAccessibleName(label);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(control, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
}
