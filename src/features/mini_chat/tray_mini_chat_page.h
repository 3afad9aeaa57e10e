#pragma once

#include <QWidget>

class ChatProvider;
class MiniChatBody;
class MiniChatTitleBar;

// The screen of "/tray-chat": the mini chat window's title bar over the reduced chat.
class TrayMiniChatPage : public QWidget {
    Q_OBJECT

public:
    explicit TrayMiniChatPage(ChatProvider& chat, QWidget* parent = nullptr);

    MiniChatTitleBar* titleBar() const { return m_titleBar; }
    MiniChatBody* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MiniChatTitleBar* m_titleBar;
    MiniChatBody* m_body;
};
