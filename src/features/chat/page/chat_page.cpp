/*
 * Builds the chat screen: a tab bar centred at the top over a stacked widget that holds the
 * conversation tab and the dashboard, all on a full-page fill in the theme's inverse surface. The
 * tab bar's currentChanged signal drives showTab, which switches the stack's page. The
 * conversation tab is built once and kept. The dashboard slot starts as an empty placeholder and
 * is replaced with a new DashboardPage each time its tab is chosen.
 */
#include "features/chat/page/chat_page.h"

#include "features/chat/dashboard/dashboard_page.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

ChatPage::ChatPage(ChatProvider& chat, AuthProvider& auth, FileChooser chooseImage, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth) {
    const ColorScheme& colors = darkTheme().colors;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 0);
    layout->setSpacing(8);

    m_tabs = new QTabBar;
    m_tabs->setFixedWidth(740);
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setFont(darkTheme().text.titleSmall);
    m_tabs->addTab(QStringLiteral("AskWembraAI"));
    m_tabs->addTab(QStringLiteral("Dashboard"));
    // Unselected tabs use the selected text colour at alpha 160 of 255. It goes into the
    // stylesheet as separate rgba parts because QColor::name() drops the alpha.
    QColor unselected = colors.onInverseSurface;
    unselected.setAlpha(160);
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; color: rgba(%1, %2, %3, %4); "
                       "padding: 10px 0; border: none; border-bottom: 2px solid transparent; }"
                       "QTabBar::tab:selected { color: %5; border-bottom: 2px solid %6; }")
            .arg(unselected.red())
            .arg(unselected.green())
            .arg(unselected.blue())
            .arg(unselected.alpha())
            .arg(colors.onInverseSurface.name(), colors.primary.name()));
    layout->addWidget(m_tabs, 0, Qt::AlignHCenter);

    m_stack = new QStackedWidget;
    m_assistant = new AskWembraAITab(chat, auth, std::move(chooseImage));
    m_dashboard = new QWidget; // the dashboard loads only when its tab opens
    m_stack->addWidget(m_assistant);
    m_stack->addWidget(m_dashboard);
    layout->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, &ChatPage::showTab);
}

void ChatPage::showTab(int index) {
    if (index == 1) {
        // Made anew each time the tab opens, so it always shows the service's current dashboard.
        QWidget* fresh = new DashboardPage(m_auth);
        // The new page goes in at index 1 before the old one is removed. The old page moves to
        // index 2 and is then taken out, so stack indexes keep matching tab indexes.
        m_stack->insertWidget(1, fresh);
        m_stack->removeWidget(m_dashboard);
        // removeWidget does not delete the page, so it is freed here once control returns to the
        // event loop.
        m_dashboard->deleteLater();
        m_dashboard = fresh;
    }
    m_stack->setCurrentIndex(index);
}

// Fills the whole rect, so the margins around the tabs and the stack show the theme colour too.
void ChatPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), darkTheme().colors.inverseSurface);
}
