/*
 * Builds the signed-out shell by laying a title bar as an overlay along the top of the content it
 * frames.
 */
#include "app/window/nav_page_shell_not_authed_widget.h"

#include "app/window/window_header_bar_widget.h"

NavPageShellNotAuthedWidget::NavPageShellNotAuthedWidget(QWidget* content, QWidget* parent)
    : ContentFrame(parent)
    , m_headerBar(new WindowHeaderBarWidget(nullptr, nullptr, this)) {
    addOverlay(m_headerBar, Qt::AlignTop);
    if (content)
        replaceContent(content);
}
