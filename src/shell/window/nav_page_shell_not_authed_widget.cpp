#include "shell/window/nav_page_shell_not_authed_widget.h"

#include "shell/router/app_router.h"
#include "shell/window/back_arrow_button.h"
#include "shell/window/window_header_bar_widget.h"

NavPageShellNotAuthedWidget::NavPageShellNotAuthedWidget(AppRouter& router, QWidget* content,
                                                         QWidget* parent)
    : ContentFrame(parent)
    , m_router(router)
    , m_backArrow(new BackArrowButton([this] { m_router.goBack(); }, this))
    , m_headerBar(new WindowHeaderBarWidget(m_backArrow, nullptr, this)) {
    addOverlay(m_headerBar, Qt::AlignTop);
    redrawBackArrow();
    connect(&m_router, &AppRouter::locationChanged, this,
            &NavPageShellNotAuthedWidget::redrawBackArrow);
    if (content)
        replaceContent(content);
}

void NavPageShellNotAuthedWidget::redrawBackArrow() {
    // The arrow stands in the bar rather than on the page: the bar lies over the page, and its
    // drag area would take the arrow's pointer (its hover and its cursor) away.
    m_backArrow->setVisible(m_router.backLocation().has_value());
}
