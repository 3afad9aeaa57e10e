#pragma once

#include <QColor>
#include <QMargins>
#include <QToolButton>

// A tool button that draws itself: its icon (and text beside it, when it has one) on a rounded
// fill while the pointer is over it, and a ring while it has the keyboard focus. Drawn without
// a style sheet, so Qt's style-sheet machinery never has to visit the chat's many buttons.
class FlatToolButton : public QToolButton {
    Q_OBJECT

public:
    struct Look {
        QMargins padding;
        qreal radius = 0;
        QColor hoverFill = Qt::transparent; // transparent: no fill on hover
        QColor textColor = Qt::white;
    };

    explicit FlatToolButton(const Look& look, QWidget* parent = nullptr);

    bool hovered() const { return m_hovered; }
    // The ring shown while the button has the keyboard focus (never a hover's colour).
    static QColor focusRingColor();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHovered(bool hovered);
    bool showsText() const;

    Look m_look;
    bool m_hovered = false;
};
