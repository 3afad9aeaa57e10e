/*
 * Frames a signed-in page under a header-bar overlay that holds the wide logo and a settings
 * toggle. The toggle reads the router's location each time. Under /settings it leads to /chat and
 * shows a close glyph; anywhere else it leads to /settings and shows the settings glyph.
 * redrawToggle reruns on every locationChanged, so the glyph always matches what a click will do.
 */
#include "shell/window/nav_page_shell_authed_widget.h"

#include "shell/router/app_router.h"
#include "shell/window/window_header_bar_widget.h"
#include "shell/window/window_icon_button_widget.h"
#include "theme/app_icons.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPixmap>

namespace {

constexpr int kToggleIconSize = 22;
constexpr int kLogoWidth = 100;

// The wide logo fitted to the width of its 100-wide box.
QLabel* makeLogo(QWidget* parent) {
    auto* logo = new QLabel(parent);
    const qreal ratio = logo->devicePixelRatioF();
    QPixmap image = QPixmap::fromImage(assets::readImage(assets::logoWithText()));
    // A missing or unreadable image leaves the label empty but still 100 wide, so the bar's layout
    // does not change.
    if (!image.isNull()) {
        // The width is in device pixels, for example 200 at ratio 2. Tagging the pixmap with the
        // ratio makes it draw 100 logical pixels wide and sharp.
        image = image.scaledToWidth(int(kLogoWidth * ratio), Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
        logo->setPixmap(image);
    }
    logo->setFixedWidth(kLogoWidth);
    logo->setAlignment(Qt::AlignCenter);
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    return logo;
}

} // namespace

NavPageShellAuthedWidget::NavPageShellAuthedWidget(AppRouter& router, QWidget* content,
                                                   QWidget* parent)
    : ContentFrame(parent)
    , m_router(router) {
    // The button starts with no glyph or label; redrawToggle gives it both right after the bar is
    // built.
    m_settingsToggle = new WindowIconButtonWidget(QIcon(), kToggleIconSize, QString(), [this] {
        m_router.go(onSettings() ? QStringLiteral("/chat") : QStringLiteral("/settings"));
    });
    m_headerBar = new WindowHeaderBarWidget(makeLogo(this), m_settingsToggle, this);
    addOverlay(m_headerBar, Qt::AlignTop);
    redrawToggle();
    connect(&m_router, &AppRouter::locationChanged, this, &NavPageShellAuthedWidget::redrawToggle);
    if (content)
        replaceContent(content);
}

bool NavPageShellAuthedWidget::onSettings() const {
    // A prefix match, so every page below the settings hub also counts as settings.
    return m_router.location().startsWith(QStringLiteral("/settings"));
}

void NavPageShellAuthedWidget::redrawToggle() {
    const QColor color = darkTheme().colors.onInverseSurface;
    if (onSettings())
        m_settingsToggle->setGlyph(app_icons::icon(AppIcon::closeSquare, kToggleIconSize, color),
                                   tr("Close settings"));
    else
        m_settingsToggle->setGlyph(app_icons::icon(AppIcon::settings, kToggleIconSize, color),
                                   tr("Settings"));
}
