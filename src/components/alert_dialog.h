#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class OverlayLayer;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The frame of the settings dialogs: a rounded surface card with the title, the content (which
// scrolls when the window is too short for it) and a row of actions at the end. It opens on
// the overlay host of a window; unless opened as dismissible, only its own buttons close it.
class AlertDialog : public QWidget {
    Q_OBJECT

public:
    AlertDialog(const QString& title, int contentWidth, QWidget* parent = nullptr);

    QString title() const;
    // The widget the content goes into; lay it out with its own layout.
    QWidget* body() const { return m_body; }
    QHBoxLayout* actions() const { return m_actions; }

    // Opens over the window of the context widget; nullptr when there is no window. A click
    // beside a dismissible dialog (or Escape) closes it too.
    OverlayLayer* openOver(QWidget* context, bool dismissible = false);
    OverlayLayer* layer() const;
    bool isOpen() const;
    // Dismisses the dialog's layer; later calls do nothing.
    void closeDialog();
    // Asks the layer to place the dialog again after its content changed size.
    void refit();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_contentWidth;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QHBoxLayout* m_actions;
    QPointer<OverlayLayer> m_layer;
};
