#pragma once

#include "components/overlay_layer.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcorotask.h>

#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The frame of the standard dialogs: a rounded surface card with the title, the content (which
// it grows with, and which scrolls only when the window is too short for it) and a row of
// actions at the end. It opens on
// the overlay host of a window; unless asked otherwise, only its own buttons close it.
class AlertDialog : public QWidget {
    Q_OBJECT

public:
    AlertDialog(const QString& title, int contentWidth, QWidget* parent = nullptr);

    QString title() const;
    // The widget the content goes into; lay it out with its own layout.
    QWidget* body() const { return m_body; }
    QHBoxLayout* actions() const { return m_actions; }

    // Puts a widget (a close icon) at the right end of the title row, with the room above the
    // title and right of the widget given.
    void setTitleTrailing(QWidget* widget, int top, int right);

    // Opens over the window of the context widget; nullptr when there is no window. Only where
    // asked does a click beside the dialog (or Escape) dismiss it.
    OverlayLayer* openOver(QWidget* context, bool barrierDismissible = false);
    OverlayLayer* layer() const;
    bool isOpen() const;
    // Dismisses the dialog's layer; later calls do nothing.
    void closeDialog();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the layer to place the dialog again after its content changed size.
    void refit();

    int m_contentWidth;
    QVBoxLayout* m_column;
    QHBoxLayout* m_titleRow;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QHBoxLayout* m_actions;
    QPointer<OverlayLayer> m_layer;
};

// Opens a dialog over the window of `context` and waits until it is dismissed (its layer then
// deletes it). The answer is what `answer` holds by then, as the dialog set it, or a default
// one when there is no window to open over; `focus`, when given, takes the keyboard first.
template <typename Answer>
QCoro::Task<Answer> askDialog(AlertDialog* dialog, QWidget* context, std::shared_ptr<Answer> answer,
                              QWidget* focus = nullptr) {
    OverlayLayer* layer = dialog->openOver(context);
    if (!layer) {
        delete dialog;
        co_return Answer{};
    }
    if (focus)
        focus->setFocus();
    co_await layer->untilDismissed();
    co_return *answer;
}
