/*
 * Builds a centred column for a location that matches no route. It holds the title bar, a
 * headline, a line naming the location and a button that routes to '/'. Two equal stretches, one
 * above and one below, keep the group in the vertical middle. paintEvent fills the whole page with
 * the theme's inverse-surface colour.
 */
#include "shell/pages/page_not_found_page.h"

#include "shell/router/app_router.h"
#include "shell/window/window_header_bar_widget.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text keeps a location that contains markup from being rendered; it is shown literally.
// Word wrap lets a long location break across lines instead of widening the page.
QLabel* makeLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

PageNotFoundPage::PageNotFoundPage(AppRouter& router, const QString& location, QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new WindowHeaderBarWidget(nullptr, nullptr, this));
    // Matched by the stretch at the end, so the space above and below the content stays equal.
    column->addStretch(1);
    column->addWidget(makeLabel(tr("Page not found"), theme.text.headlineLarge, this));
    column->addSpacing(12);
    column->addWidget(
        makeLabel(tr("There is no page at %1.").arg(location), theme.text.bodyLarge, this));
    column->addSpacing(24);
    auto* back = new QPushButton(tr("Back to the start"), this);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(theme.text.labelLarge);
    back->setAccessibleName(back->text());
    back->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                       " border-radius: 20px; padding: 10px 28px; }")
                            .arg(theme.colors.primary.name(), theme.colors.onPrimary.name()));
    // The router is the connection's context, so the connection is removed if the router is
    // destroyed before the button.
    QObject::connect(back, &QPushButton::clicked, &router,
                     [&router] { router.go(QStringLiteral("/")); });
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void PageNotFoundPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The page has no other background, so each paint fills the whole rect.
    p.fillRect(rect(), darkTheme().colors.inverseSurface);
}
