/*
 * Keeps every element in the same single grid cell, so showing one means hiding the one before and
 * raising the overlays above it again. hideElement records the focused widget for each element it
 * hides, showContent gives that focus back when the element returns, and removeContent forgets it.
 * replaceContent is showContent followed by removeContent of the old element.
 */
#include "shell/window/content_frame.h"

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
    showContent(content);
    if (old && old != content)
        removeContent(old);
    // Replacing an element with itself returns null, so the caller never disposes of the widget it
    // has just shown.
    return old == content ? nullptr : old;
}

void ContentFrame::showContent(QWidget* content) {
    if (content == m_content)
        return;
    if (m_content)
        hideElement(m_content);
    m_content = content;
    if (!content)
        return;
    // An element already in the grid, a page left earlier, is not added a second time.
    if (m_grid->indexOf(content) < 0)
        m_grid->addWidget(content, 0, 0);
    content->show();
    for (QWidget* overlay : std::as_const(m_overlays))
        overlay->raise();
    const QPointer<QWidget> focus = m_focusLeft.take(content);
    // The QPointer is null if the widget was deleted meanwhile; a widget that is now hidden or
    // disabled is not given the focus.
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

void ContentFrame::removeContent(QWidget* content) {
    if (!content)
        return;
    if (content == m_content) {
        hideElement(content);
        m_content = nullptr;
    }
    m_focusLeft.remove(content);
    // This takes the widget out of the layout only; it keeps this frame as its parent.
    m_grid->removeWidget(content);
}

void ContentFrame::hideElement(QWidget* element) {
    // The focus goes with the element: a hidden focus widget would pass it on along the tab
    // chain, as often as not to a title-bar button, where Space would minimise the window.
    if (QWidget* focused = QApplication::focusWidget();
        focused && (focused == element || element->isAncestorOf(focused))) {
        m_focusLeft.insert(element, focused);
        focused->clearFocus();
    }
    element->hide();
}

void ContentFrame::addOverlay(QWidget* overlay, Qt::Alignment alignment) {
    m_overlays.append(overlay);
    m_grid->addWidget(overlay, 0, 0, alignment);
    overlay->raise();
}
