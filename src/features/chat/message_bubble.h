#pragma once

#include <QWidget>

class QPainter;

// The rounded box behind a message's text: surface dim, and a thin primary-colour border for
// the assistant's messages.
class MessageBubble : public QWidget {
    Q_OBJECT

public:
    explicit MessageBubble(bool bordered, QWidget* parent = nullptr);
    bool bordered() const { return m_bordered; }

    // Draws the box in `box` of what `painter` paints on, for a view that draws its own.
    static void paint(QPainter& painter, const QRect& box, bool bordered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_bordered;
};
