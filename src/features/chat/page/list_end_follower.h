#pragma once

#include <QObject>

#include <functional>

class QScrollArea;
class QVariantAnimation;

// Keeps a conversation list at its end while the user lets it: new content glides the list
// down, one scroll a frame however often it is asked for; scrolling up by hand stops that until
// follow() is called again (a new question).
class ListEndFollower : public QObject {
    Q_OBJECT

public:
    // hasContent tells whether a change of the list's height should be followed.
    ListEndFollower(QScrollArea* list, std::function<bool()> hasContent, QObject* parent);

    bool isFollowing() const { return m_following; }
    void follow() { m_following = true; }
    void scrollToEnd();

private:
    QScrollArea* m_list;
    QVariantAnimation* m_scroll;
    bool m_following = true;
    bool m_pending = false;
};
