#include "markdown/markdown_view.h"

#include "markdown/link_opener.h"
#include "markdown/math_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

MarkdownView::MarkdownView(QWidget* parent, MarkdownStyle style)
    : QWidget(parent)
    , m_document(std::move(style), &MathRenderer::instance()) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void MarkdownView::setMarkdown(const QString& text) {
    m_document.setMarkdown(text);
    updateGeometry();
    update();
}

void MarkdownView::layOut(int width) const {
    QTextDocument* document = m_document.document();
    if (!qFuzzyCompare(document->textWidth(), qreal(width)))
        document->setTextWidth(width);
}

int MarkdownView::heightForWidth(int width) const {
    layOut(width);
    return int(std::ceil(m_document.document()->size().height()));
}

QSize MarkdownView::sizeHint() const {
    QTextDocument* document = m_document.document();
    const int w = width() > 0 ? width() : int(std::ceil(document->idealWidth()));
    return {w, heightForWidth(w)};
}

QSize MarkdownView::minimumSizeHint() const {
    return {0, 0}; // the height comes from heightForWidth
}

void MarkdownView::paintEvent(QPaintEvent*) {
    layOut(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_document.style().text);
    context.clip = rect();
    m_document.document()->documentLayout()->draw(&painter, context);
}

void MarkdownView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut(width());
}

QString MarkdownView::anchorAt(const QPoint& point) const {
    layOut(width());
    return m_document.document()->documentLayout()->anchorAt(point);
}

void MarkdownView::mouseMoveEvent(QMouseEvent* event) {
    setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor
                                                              : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MarkdownView::mousePressEvent(QMouseEvent* event) {
    m_pressedAnchor =
        event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QWidget::mousePressEvent(event);
}

void MarkdownView::mouseReleaseEvent(QMouseEvent* event) {
    const QString anchor = anchorAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == m_pressedAnchor) {
        const bool opened = link_opener::openLink(anchor);
        emit linkActivated(anchor, opened);
    }
    m_pressedAnchor.clear();
    QWidget::mouseReleaseEvent(event);
}
