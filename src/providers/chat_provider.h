#pragma once

#include <QObject>

// The conversation state that the chat screens share; one instance for the whole run.
class ChatProvider : public QObject {
    Q_OBJECT

public:
    explicit ChatProvider(QObject* parent = nullptr);

    // The program's instance, created on first use.
    static ChatProvider& instance();

signals:
    void changed();
};
