/*
 * Stacks the title bar over the chat body, which gets all spare height, and sends focus to the
 * body's input field; the page paints its whole area in the inverse surface colour.
 */
#include "features/mini_chat/tray_mini_chat_page.h"

#include "features/mini_chat/mini_chat_body.h"
#include "features/mini_chat/mini_chat_title_bar.h"
#include "theme/dark_theme.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TrayMiniChatPage::TrayMiniChatPage(ChatProvider& chat, QWidget* parent)
    : QWidget(parent)
    , m_titleBar(new MiniChatTitleBar)
    , m_body(new MiniChatBody(chat)) {
    // Marked opaque because paintEvent fills every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addWidget(m_body, 1);
    setFocusProxy(m_body->field());
}

void TrayMiniChatPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), darkTheme().colors.inverseSurface);
}
