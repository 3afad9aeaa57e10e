/*
 * Fills a route's place with its name. When the match has no shells, the page draws its own
 * background and title bar. Otherwise it leaves a header bar's height free at the top and lets the
 * shell's background show through. A back arrow to the parent is added only when the match has a
 * parent location and is not in the signed-out shell.
 */
#include "shell/pages/placeholder_page.h"

#include "shell/router/app_router.h"
#include "shell/router/route_match.h"
#include "shell/window/back_arrow_button.h"
#include "shell/window/window_header_bar_widget.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBackArrowInset = 16;

} // namespace

PlaceholderPage::PlaceholderPage(const RouteMatch& match, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_routeName(match.name)
    , m_ownBackground(match.shells.isEmpty()) {
    // The object name carries the route's name; for example, route 'settings' gives
    // placeholder_settings.
    setObjectName(QStringLiteral("placeholder_%1").arg(m_routeName));
    auto* column = new QVBoxLayout(this);
    // With a shell, a top margin of the header bar's height keeps the content clear of the bar
    // above it.
    column->setContentsMargins(0, m_ownBackground ? 0 : WindowHeaderBarWidget::kHeight, 0, 0);
    if (m_ownBackground)
        column->addWidget(new WindowHeaderBarWidget(nullptr, nullptr, this));
    if (match.parentLocation && !match.shells.contains(RouteShell::signedOut)) {
        // The lambda holds the router by reference, so the router must outlive this page.
        m_backArrow = new BackArrowButton([&router] { router.goBack(); }, this);
        column->addSpacing(kBackArrowInset);
        auto* row = new QHBoxLayout;
        // The same inset is used on the left as above, so the arrow sits 16 pixels from both the
        // top and the left edge.
        row->setContentsMargins(kBackArrowInset, 0, 0, 0);
        row->addWidget(m_backArrow);
        row->addStretch(1);
        column->addLayout(row);
    }
    auto* label = new QLabel(m_routeName, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(darkTheme().text.headlineMedium);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, darkTheme().colors.onPrimary);
    label->setPalette(palette);
    // Stretch 1 gives the label all the remaining height, so the name sits in the middle of it.
    column->addWidget(label, 1);
}

void PlaceholderPage::paintEvent(QPaintEvent*) {
    if (!m_ownBackground)
        return; // the shell's background shows through
    QPainter p(this);
    p.fillRect(rect(), darkTheme().colors.inverseSurface);
}
