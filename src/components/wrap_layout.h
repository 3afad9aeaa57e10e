#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in a row at their own sizes and wraps onto further lines when the row is
// full, with the same gap between items and between lines unless a line gap is given.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(int gap, QWidget* parent = nullptr);
    WrapLayout(int gap, int lineGap, QWidget* parent);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    int m_gap;
    int m_lineGap;
    int m_width = 0;
    QList<QLayoutItem*> m_items;
};
