#pragma once

#include <QWidget>

// The legend of the overview's border colours: not connected, authentication started,
// connected.
class StatusLegendWidget : public QWidget {
    Q_OBJECT

public:
    explicit StatusLegendWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
