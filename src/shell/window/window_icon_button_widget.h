#pragma once

#include <QAbstractButton>
#include <QIcon>

#include <functional>

// The small transparent icon button of the title bar: 46 x 40 with 2 of margin left and right.
// It takes the focus by Tab alone and shows it by a ring, apart from the hover fill.
class WindowIconButtonWidget : public QAbstractButton {
    Q_OBJECT

public:
    WindowIconButtonWidget(const QIcon& icon, int iconSize, const QString& accessibleName,
                           std::function<void()> action, QWidget* parent = nullptr);

    void setGlyph(const QIcon& icon, const QString& accessibleName);

    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A minimised or hidden window sends no leave: the hover ends with the sight of the button.
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_iconSize;
    bool m_hovered = false;
    bool m_tabbedTo = false; // has the focus by Tab, kept while the window is away
};
