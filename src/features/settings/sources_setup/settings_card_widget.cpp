/*
 * A card widget with a bold title in a row that can take one trailing widget, a content column
 * below, and a rounded, faintly bordered surface painted behind both.
 */
#include "features/settings/sources_setup/settings_card_widget.h"

#include "components/text_label.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SettingsCardWidget::SettingsCardWidget(const QString& title, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    m_titleRow = new QHBoxLayout;
    QFont titleFont = theme.text.titleMedium;
    titleFont.setWeight(QFont::Bold);
    m_title = textLabel(title, titleFont, theme.colors.onSurface, this);
    m_titleRow->addWidget(m_title, 1);
    column->addLayout(m_titleRow);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    column->addLayout(m_content);
    setAccessibleName(title);
}

void SettingsCardWidget::setTrailing(QWidget* trailing) {
    // deleteLater lets the old element finish any event in progress; the new one goes after the
    // title, which takes the row's spare width (stretch 1).
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing)
        m_titleRow->addWidget(trailing);
}

void SettingsCardWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = darkTheme().colors.onSurface;
    border.setAlpha(30);
    p.setPen(QPen(border, 1));
    p.setBrush(darkTheme().colors.surface);
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside the widget so the border
    // is not clipped; the corner radius is 12.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
