#pragma once

#include "markdown/markdown_document.h"

#include <QWidget>

// Draws a markdown text (see MarkdownDocument) with its height following its width, for the
// message bubbles. Links open through link_opener only; nothing else is interactive.
class MarkdownView : public QWidget {
    Q_OBJECT

public:
    explicit MarkdownView(QWidget* parent = nullptr, MarkdownStyle style = {});

    // Shows the text; a text that continues the one shown only rebuilds its open tail.
    void setMarkdown(const QString& text);
    QTextDocument* document() { return m_document.document(); }

    bool hasHeightForWidth() const override { return true; }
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
    void layOut(int width) const;

    mutable MarkdownDocument m_document;
    QString m_pressedAnchor;
};
