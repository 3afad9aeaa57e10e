#pragma once

#include "markdown/markdown_document.h"

#include <QWidget>

#include <memory>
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
    // See MarkdownDocument::setKeepsShapedText. A view that keeps it never rests.
    void setKeepsShapedText(bool keep);
    QTextDocument* document() { return built().document(); }
    // See MarkdownDocument::readableText; kept until the text changes.
    QString readableText() const;

    // A view of fixed width has one height, its size hint: the layouts above it need not ask
    // each message for its height at every width they try.
    bool hasHeightForWidth() const override { return !hasFixedWidth(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Drops the built text of a view of fixed width that is laid out at that width and waits for
    // no formula; its height stays known. It is built again when it is drawn, measured at
    // another width or asked for. In a long list the views out of sight hold most of the
    // list's memory in their built texts.
    void rest();
    bool isResting() const { return !m_document; }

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
    MarkdownDocument& built() const;

    MarkdownStyle m_style;
    mutable std::unique_ptr<MarkdownDocument> m_document; // none while resting
    mutable QString m_restingText;                        // the markdown while resting
    QSize m_restingSize; // the width it was laid out at and its height, while resting
    bool m_keepShapedText = false;
    mutable std::optional<QString> m_readableText;
    QColor m_background;
    QString m_pressedAnchor;
};
