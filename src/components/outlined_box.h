#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPainter;

// The outline of the labelled fields: a rounded border with the label sitting on its top edge.
namespace outlined_box {

inline constexpr int kFieldHeight = 56;
inline constexpr int kLabelRoom = 8; // above the outline, for the floating label
inline constexpr int kPaddingX = 14;
inline constexpr qreal kRadius = 8;

enum class State { idle, focused, disabled, error };

// The border's rectangle inside a widget of the given rectangle.
QRectF boxOf(const QRect& widget);
// Paints the border and the label; returns the border's colour.
QColor paint(QPainter& p, const QRect& widget, const QString& label, State state);

} // namespace outlined_box

// An outlined box with a floating label around one widget (a text field, a progress
// indicator, or nothing), with an error text under it where one is set.
class OutlinedBox : public QWidget {
    Q_OBJECT

public:
    OutlinedBox(const QString& label, QWidget* content, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setErrorText(const QString& text);
    QString errorText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_label;
    QWidget* m_content;
    QWidget* m_box;
    QLabel* m_error;
};
