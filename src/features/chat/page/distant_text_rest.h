#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class MarkdownView;
class QScrollArea;

// Puts the texts of a conversation list's messages that are well out of sight to rest
// (MarkdownView::rest): over a long conversation they hold most of the list's memory. Those
// within a screen of what is shown are built ahead, so that a scroll finds them ready. Looks
// again a moment after the list scrolled or grew, at most a few times a second.
class DistantTextRest : public QObject {
    Q_OBJECT

public:
    using Views = std::function<QList<MarkdownView*>()>;

    DistantTextRest(QScrollArea* list, Views views, QObject* parent);

    // Rests and builds now.
    void sweep();

private:
    void schedule();

    QScrollArea* m_list;
    Views m_views;
    QTimer m_timer;
};
