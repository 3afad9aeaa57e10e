/*
 * Builds the splash page as one column: a bare header bar at the top, then the logo, the welcome
 * line and the loading dots centred between two equal stretches. A theme colour fill is painted
 * first and the cover background is painted over it. dots() and logoMovie() hand the dots widget
 * and the logo's movie to callers.
 */
#include "shell/splash/splash_screen_page.h"

#include "components/animated_logo_widget.h"
#include "shell/splash/loading_dots_widget.h"
#include "shell/window/window_header_bar_widget.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kLogoWidth = 300;

} // namespace

SplashScreenPage::SplashScreenPage(QWidget* parent)
    : QWidget(parent)
    , m_background(assets::backgroundMainPage())
    , m_logo(new AnimatedLogoWidget(kLogoWidth, this))
    , m_dots(new LoadingDotsWidget(this)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both side widgets are null, so the bar shows no controls of its own.
    column->addWidget(new WindowHeaderBarWidget(nullptr, nullptr, this));
    // The content is centred in the whole page, so the bar's height is balanced below.
    column->addStretch(1);

    m_logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    auto* welcome = new QLabel(tr("Welcome To Ask Wembra"), this);
    welcome->setTextFormat(Qt::PlainText);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setFont(theme.text.headlineLarge);
    QPalette palette = welcome->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onPrimary);
    welcome->setPalette(palette);
    column->addWidget(welcome);
    column->addSpacing(24);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);

    column->addStretch(1);
    // Spacing as tall as the header bar, below the lower stretch, balances the bar above. The two
    // stretches then split the same space, and the logo group sits at the page's vertical middle.
    column->addSpacing(WindowHeaderBarWidget::kHeight);
}

void SplashScreenPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill is what shows when the background image cannot be read, because CoverImage::paint
    // then draws nothing.
    p.fillRect(rect(), darkTheme().colors.inverseSurface);
    m_background.paint(p, rect());
}

QMovie* SplashScreenPage::logoMovie() const {
    return m_logo->movie();
}
