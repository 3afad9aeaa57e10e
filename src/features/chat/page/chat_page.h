#pragma once

#include "features/chat/page/ask_wembra_ai_tab.h"

#include <QWidget>

class AuthProvider;
class ChatProvider;
class QStackedWidget;
class QTabBar;

// The screen of "/chat": the tabs "AskWembraAI" and "Dashboard" over the full page. Both tabs'
// contents stay alive while the other is shown.
class ChatPage : public QWidget {
    Q_OBJECT

public:
    ChatPage(ChatProvider& chat, AuthProvider& auth, FileChooser chooseImage = {},
             QWidget* parent = nullptr);

    QTabBar* tabBar() const { return m_tabs; }
    AskWembraAITab* assistantTab() const { return m_assistant; }
    QWidget* dashboardTab() const { return m_dashboard; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTab(int index);

    AuthProvider& m_auth;
    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    AskWembraAITab* m_assistant;
    QWidget* m_dashboard;
};
