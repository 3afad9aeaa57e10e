/*
 * Lays a plain label to the right of a control, with no margins and an 8-pixel gap. When the
 * control is a button, a left click released over the label clicks it. The label's event filter
 * records the press and acts only on a matching release inside the label, as a button does.
 */
#include "components/side_titled_widget.h"

#include "theme/dark_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <utility>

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
    // The label is the control's buddy, and the control takes the label's text as its accessible
    // name, since the text sits beside it rather than on it.
    m_label->setBuddy(control);
    control->setAccessibleName(label);
    // Only buttons get the pointing cursor and the click-through filter; for any other control the
    // label stays inert.
    if (qobject_cast<QAbstractButton*>(control)) {
        m_label->setCursor(Qt::PointingHandCursor);
        m_label->installEventFilter(this);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(control, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
}

bool SideTitledWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_label)
        return QWidget::eventFilter(watched, event);
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    // Like a button, the click counts when it is let go over the label.
    if (press) {
        // A press is only recorded here. The release clears the flag with std::exchange, so a
        // release counts once, and only after a press on the label.
        m_labelPressed = true;
    } else if (std::exchange(m_labelPressed, false) &&
               m_label->rect().contains(mouse->position().toPoint())) {
        // A disabled button ignores clicks on its label too.
        if (auto* button = qobject_cast<QAbstractButton*>(m_control); button && button->isEnabled())
            button->click();
    }
    // Every left press and release on the label is consumed, so the label's own handling never
    // sees them.
    return true;
}
