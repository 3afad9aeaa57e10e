#include "markdown/markdown_view.h"

#include "markdown/link_opener.h"
#include "markdown/markdown_view_accessible.h"
#include "markdown/math_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

MarkdownView::MarkdownView(QWidget* parent, MarkdownStyle style)
    : QWidget(parent)
    , m_style(std::move(style)) {
    static const bool accessible = [] {
        QAccessible::installFactory(&MarkdownViewAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    built();
}

MarkdownDocument& MarkdownView::built() const {
    if (m_document)
        return *m_document;
    auto* self = const_cast<MarkdownView*>(this);
    m_document = std::make_unique<MarkdownDocument>(m_style, &MathRenderer::instance());
    m_document->setKeepsShapedText(m_keepShapedText);
    // Only what the layout reports as changed is drawn again, not the whole (possibly long)
    // text; a view that grows as the text arrives can also keep what is drawn (static contents).
    connect(m_document->document()->documentLayout(), &QAbstractTextDocumentLayout::update, self,
            [self](const QRectF& changed) { self->update(changed.toAlignedRect()); });
    // A formula that arrived may change its block's height; the text read stays the same.
    m_document->setFormulaListener([self] {
        self->updateGeometry();
        self->update();
    });
    if (!m_restingText.isEmpty()) {
        m_document->setMarkdown(std::exchange(m_restingText, QString()));
        layOut(m_restingSize.width());
    }
    return *m_document;
}

void MarkdownView::setKeepsShapedText(bool keep) {
    m_keepShapedText = keep;
    built().setKeepsShapedText(keep);
}

void MarkdownView::rest() {
    if (!m_document || m_keepShapedText || !hasFixedWidth() || m_document->pendingFormulas() > 0)
        return;
    const QTextDocument* document = m_document->document();
    if (!qFuzzyCompare(document->textWidth(), qreal(minimumWidth())))
        return; // never laid out at its width: its height is not known
    m_restingSize = QSize(minimumWidth(), int(std::ceil(document->size().height())));
    m_restingText = m_document->markdown();
    m_document.reset();
}

void MarkdownView::setMarkdown(const QString& text) {
    // Screen readers are told what changed: for a streaming answer, what was added.
    const bool announce = QAccessible::isActive();
    const QString before = announce ? readableText() : QString();
    built().setMarkdown(text);
    m_readableText.reset();
    updateGeometry();
    if (!announce)
        return;
    const QString after = readableText();
    if (after == before)
        return;
    qsizetype common = 0;
    while (common < before.size() && common < after.size() && before[common] == after[common])
        ++common;
    QAccessibleTextUpdateEvent changed(this, int(common), before.mid(common), after.mid(common));
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

QString MarkdownView::readableText() const {
    if (!m_readableText)
        m_readableText = built().readableText();
    return *m_readableText;
}

void MarkdownView::setBackground(const QColor& color) {
    m_background = color;
    setAttribute(Qt::WA_OpaquePaintEvent, color.isValid() && color.alpha() == 255);
    update();
}

void MarkdownView::layOut(int width) const {
    if (!m_document && width == m_restingSize.width())
        return; // laid out at that width when it went to rest
    QTextDocument* document = built().document();
    if (!qFuzzyCompare(document->textWidth(), qreal(width)))
        document->setTextWidth(width);
}

int MarkdownView::heightForWidth(int width) const {
    // A layout asks with the room it has, which a view of bounded width never gets; laying the
    // text out at that width would lay it out a second time at its real one.
    width = std::clamp(width, minimumWidth(), maximumWidth());
    if (!m_document && width == m_restingSize.width())
        return m_restingSize.height();
    layOut(width);
    return int(std::ceil(m_document->document()->size().height()));
}

QSize MarkdownView::sizeHint() const {
    const int w = hasFixedWidth() ? minimumWidth()
                  : width() > 0   ? width()
                                  : int(std::ceil(built().document()->idealWidth()));
    return {w, heightForWidth(w)};
}

QSize MarkdownView::minimumSizeHint() const {
    // A view of fixed width is as tall as its text; any other gets its height from
    // heightForWidth.
    return hasFixedWidth() ? sizeHint() : QSize(0, 0);
}

void MarkdownView::paintEvent(QPaintEvent* event) {
    QAbstractTextDocumentLayout* layout = built().document()->documentLayout();
    layOut(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_style.text);
    // Only the blocks in the exposed parts are drawn: a long answer in a scrolled list is mostly
    // out of sight, and a scroll exposes a strip at each end.
    for (const QRect& part : event->region()) {
        painter.save();
        painter.setClipRect(part);
        if (m_background.isValid())
            painter.fillRect(part, m_background);
        context.clip = part;
        layout->draw(&painter, context);
        painter.restore();
    }
}

void MarkdownView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut(width());
}

QString MarkdownView::anchorAt(const QPoint& point) const {
    layOut(width());
    return built().document()->documentLayout()->anchorAt(point);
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
