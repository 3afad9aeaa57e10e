#pragma once

#include <QAbstractButton>

#include <functional>

// A piece of text that acts as a link inside a screen ("Forgot Password?"): its own font and
// colour, optionally underlined, with some space around it and the click cursor.
class TextLinkWidget : public QAbstractButton {
    Q_OBJECT

public:
    TextLinkWidget(const QString& text, const QFont& font, const QColor& color, int margin,
                   std::function<void()> onPressed, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    int m_margin;
};
