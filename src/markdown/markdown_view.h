#pragma once

#include "markdown/markdown_document.h"

#include <QWidget>

#include <optional>

// Draws a markdown text (see MarkdownDocument) with its height following its width, for the
// message bubbles. Links open through link_opener only; nothing else is interactive. Screen
// readers read it as static text (MarkdownViewAccessible), told of each change.
class MarkdownView : public QWidget {
    Q_OBJECT

public:
    explicit MarkdownView(QWidget* parent = nullptr, MarkdownStyle style = {});

    // Shows the text; a text that continues the one shown only rebuilds its open tail.
    void setMarkdown(const QString& text);
    // Fills the view with the colour of what lies behind it, so that it can be drawn without
    // drawing what lies behind it first.
    void setBackground(const QColor& color);
    // See MarkdownDocument::setKeepsShapedText.
    void setKeepsShapedText(bool keep) { m_document.setKeepsShapedText(keep); }
    QTextDocument* document() { return m_document.document(); }
    // See MarkdownDocument::readableText; kept until the text changes.
    QString readableText() const;

    // A view of fixed width has one height, its size hint: the layouts above it need not ask
    // each message for its height at every width they try.
    bool hasHeightForWidth() const override { return !hasFixedWidth(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The link under a point of the widget, or the empty text.
    QString anchorAt(const QPoint& point) const;

signals:
    // A link was tapped; `opened` tells whether it was handed to the system.
    void linkActivated(const QString& address, bool opened);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hasFixedWidth() const { return minimumWidth() == maximumWidth(); }
    void layOut(int width) const;

    mutable MarkdownDocument m_document;
    mutable std::optional<QString> m_readableText;
    QColor m_background;
    QString m_pressedAnchor;
};
