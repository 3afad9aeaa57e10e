#pragma once

#include <QWidget>

class ProgressIndicatorWidget;

// The dimmed layer over a whole page while its work runs: black (at 50 % unless told) with a
// progress indicator in the middle. It swallows the pointer and the keyboard meant for the page.
class BusyLayerWidget : public QWidget {
    Q_OBJECT

public:
    // Covers the parent and follows its size; hidden until shown.
    explicit BusyLayerWidget(QWidget* page, int alpha = 128);

    ProgressIndicatorWidget* indicator() const { return m_indicator; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_alpha;
    ProgressIndicatorWidget* m_indicator;
};
