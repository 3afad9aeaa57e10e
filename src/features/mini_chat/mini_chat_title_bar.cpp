/*
 * Builds the mini chat's title bar as one row. A 26 by 26 logo sits between spacings, then a drag
 * area takes all spare width. Three icon buttons follow, and their clicks go to the tray service
 * to float the window as the logo button, open the full window or hide it to the tray. The bar
 * paints its own faint white wash and bottom line.
 */
#include "features/mini_chat/mini_chat_title_bar.h"

#include "features/mini_chat/mini_chat_icons.h"
#include "shell/tray/system_tray_service.h"
#include "shell/window/window_drag_area.h"
#include "shell/window/window_icon_button_widget.h"
#include "theme/app_icons.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kIconSize = 18;
} // namespace

MiniChatTitleBar::MiniChatTitleBar(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // Side margins of 8 plus the spacing of 10 put the logo 18 from the left edge.
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);

    auto* logo = new QLabel;
    logo->setFixedSize(26, 26);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(assets::logo()));
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    row->addSpacing(10);
    row->addWidget(logo);
    row->addSpacing(10);
    // Stretch 1 on the drag area pushes the three buttons to the right end.
    row->addWidget(new WindowDragArea(this), 1);

    const QColor color = darkTheme().colors.onPrimary;
    SystemTrayService& tray = SystemTrayService::instance();
    m_float = new WindowIconButtonWidget(
        mini_chat_icons::icon(MiniChatIcon::floatLogo, kIconSize, color), kIconSize,
        QStringLiteral("Float as button"), [&tray] { tray.showLogoButton(); });
    m_expand = new WindowIconButtonWidget(app_icons::icon(AppIcon::fullscreen, kIconSize, color),
                                          kIconSize, QStringLiteral("Open the full window"),
                                          [&tray] { tray.showFullApp(); });
    m_close =
        new WindowIconButtonWidget(app_icons::icon(AppIcon::close, kIconSize, color), kIconSize,
                                   QStringLiteral("Close"), [&tray] { tray.hideToTray(); });
    row->addWidget(m_float);
    row->addWidget(m_expand);
    row->addWidget(m_close);
}

void MiniChatTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255, 5));
    // The faint glow just above the bottom line, then the line itself.
    p.fillRect(QRect(0, height() - 3, width(), 2), QColor(255, 255, 255, 5));
    // With the height of 44, the glow covers rows 41 and 42 and the line covers row 43, the bar's
    // last.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 61));
}
