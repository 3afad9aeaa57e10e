#include "app/window/content_frame.h"

#include <QGridLayout>

ContentFrame::ContentFrame(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
}

QWidget* ContentFrame::replaceContent(QWidget* content) {
    QWidget* old = m_content;
    if (old) {
        m_grid->removeWidget(old);
        old->hide();
    }
    m_content = content;
    if (content) {
        m_grid->addWidget(content, 0, 0);
        content->show();
        for (QWidget* overlay : std::as_const(m_overlays))
            overlay->raise();
    }
    return old;
}

void ContentFrame::addOverlay(QWidget* overlay, Qt::Alignment alignment) {
    m_overlays.append(overlay);
    m_grid->addWidget(overlay, 0, 0, alignment);
    overlay->raise();
}
