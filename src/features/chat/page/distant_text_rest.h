#pragma once

#include <QObject>
#include <QTimer>

class QScrollArea;

// Puts the texts of a conversation list's messages that are well out of sight to rest
// (MarkdownView::rest): over a long conversation they hold most of the list's memory. Those
// within a screen of what is shown are built ahead, so that a scroll finds them ready. Looks
// again a moment after the list scrolled or grew, at most a few times a second.
class DistantTextRest : public QObject {
    Q_OBJECT

public:
    // Looks after every text shown in the list's content.
    DistantTextRest(QScrollArea* list, QObject* parent);

    // Rests and builds now.
    void sweep();

private:
    void schedule();

    QScrollArea* m_list;
    QTimer m_timer;
};
