/*
 * Paints the theme colour fill and then the dimmed cover image over the whole frame, beneath
 * whatever element the frame shows.
 */
#include "shell/window/nav_page_shell_decoration.h"

#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QPainter>

NavPageShellDecoration::NavPageShellDecoration(QWidget* content, QWidget* parent)
    : ContentFrame(parent)
    , m_background(assets::backgroundMainPageDimmed()) {
    if (content)
        replaceContent(content);
}

void NavPageShellDecoration::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), darkTheme().colors.inverseSurface);
    m_background.paint(p, rect());
}
