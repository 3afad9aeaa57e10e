#include "features/chat/page/list_end_follower.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace {
constexpr int kFrameMs = 16;
} // namespace

ListEndFollower::ListEndFollower(QScrollArea* list, std::function<bool()> hasContent,
                                 QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_scroll(new QVariantAnimation(this)) {
    m_scroll->setDuration(300);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_list->verticalScrollBar()->setValue(value.toInt());
    });
    // Only the user's own scrolling triggers slider actions; moves made here do not.
    connect(m_list->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) {
        QScrollBar* bar = m_list->verticalScrollBar();
        if (bar->sliderPosition() < bar->value()) {
            m_following = false;
            m_scroll->stop();
        }
    });
    // The list's height settles only after new items are laid out: follow it there too.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, hasContent = std::move(hasContent)] {
                if (hasContent())
                    scrollToEnd();
            });
}

void ListEndFollower::scrollToEnd() {
    if (!m_following || m_pending)
        return;
    m_pending = true;
    // Once the next frame is drawn, so the list's end includes what was just added.
    QTimer::singleShot(kFrameMs, this, [this] {
        m_pending = false;
        if (!m_following || !m_list->isVisible())
            return;
        QScrollBar* bar = m_list->verticalScrollBar();
        if (bar->value() == bar->maximum())
            return;
        m_scroll->stop();
        m_scroll->setStartValue(bar->value());
        m_scroll->setEndValue(bar->maximum());
        m_scroll->start();
    });
}
