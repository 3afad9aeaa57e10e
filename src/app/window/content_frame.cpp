#include "app/window/content_frame.h"

#include <QApplication>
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
        // The focus goes with the element: a hidden focus widget would pass it on along the tab
        // chain, as often as not to a title-bar button, where Space would minimise the window.
        if (QWidget* focused = QApplication::focusWidget(); focused && old->isAncestorOf(focused))
            focused->clearFocus();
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
