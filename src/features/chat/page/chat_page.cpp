#include "features/chat/page/chat_page.h"

#include "theme/dark_theme.h"

#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The dashboard tab's content; the one place to swap in the dashboard page.
QWidget* makeDashboardTab(ChatProvider&, AuthProvider&) {
    auto* placeholder = new QLabel(QStringLiteral("Dashboard"));
    placeholder->setTextFormat(Qt::PlainText);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setFont(darkTheme().text.headlineSmall);
    return placeholder;
}

} // namespace

ChatPage::ChatPage(ChatProvider& chat, AuthProvider& auth, AskWembraAITab::ImageChooser chooseImage,
                   QWidget* parent)
    : QWidget(parent) {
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
    m_dashboard = makeDashboardTab(chat, auth);
    m_stack->addWidget(m_assistant);
    m_stack->addWidget(m_dashboard);
    layout->addWidget(m_stack, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
}

void ChatPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), darkTheme().colors.inverseSurface);
}
