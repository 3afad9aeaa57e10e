#pragma once

#include "components/file_chooser.h"

#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class AuthProvider;
class ChatProvider;
class MessageListLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ListEndFollower;
class StreamingBubble;
class StreamingBubbleSync;
class StyledTextInput;

// The conversation tab: the messages (one view per message, only ever appended to), the
// answer streaming in, the waiting layer, and the question box. The list follows the end of
// the conversation until the user scrolls back.
class AskWembraAITab : public QWidget {
    Q_OBJECT

public:
    // Without a chooser of its own, the tab asks for an image through imageChooser().
    AskWembraAITab(ChatProvider& chat, AuthProvider& auth, FileChooser chooseImage = {},
                   QWidget* parent = nullptr);

    bool autoScroll() const;
    StyledTextInput* input() const { return m_input; }
    QScrollArea* list() const { return m_list; }
    QWidget* welcome() const { return m_welcome; }
    QWidget* waitingLayer() const { return m_waiting; }
    StreamingBubble* streamingBubble() const { return m_streaming; }
    // The message views shown, oldest first.
    QList<QWidget*> messageViews() const { return m_views; }

    // The box's actions, as its buttons and the Enter key run them.
    void send();
    QCoro::Task<> submit();
    QCoro::Task<> sendImage();
    void startNewConversation();

    // The platform's open-file dialog for one image.
    static FileChooser imageChooser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sends the question and empties the box once it is on the conversation (typed: the box's
    // text when it was sent).
    QCoro::Task<> ask(QString question, QString typed);
    void appendView(qsizetype index);
    void clearViews();
    void refresh();
    void scrollToEnd();

    ChatProvider& m_chat;
    AuthProvider& m_auth;
    FileChooser m_chooseImage;

    QWidget* m_area;
    QScrollArea* m_list;
    QVBoxLayout* m_items;
    MessageListLayout* m_messageItems;
    QWidget* m_welcome;
    QList<QWidget*> m_views;
    StreamingBubble* m_streaming;
    StreamingBubbleSync* m_answer;
    QWidget* m_waiting;
    StyledTextInput* m_input;
    ListEndFollower* m_follower = nullptr;
};
