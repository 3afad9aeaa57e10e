#pragma once

#include <QAbstractButton>

// A small rounded chip: selectable (it toggles, a tick shows while selected) or removable (a
// close icon at its end, which alone removes it).
class FilterChip : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { selectable, removable };

    FilterChip(const QString& label, Kind kind, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void checkStateSet() override;

private:
    QRect closeRect() const;

    Kind m_kind;
};
