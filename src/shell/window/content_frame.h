#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QGridLayout;

// A frame around one shown element that fills the whole frame. It may keep other elements
// beneath it, hidden, to be shown again as they were left (a stack of pages). Frames that draw
// on top of their element (a title bar) add overlays, which always stay above it.
class ContentFrame : public QWidget {
    Q_OBJECT

public:
    explicit ContentFrame(QWidget* parent = nullptr);

    // The element shown.
    QWidget* content() const { return m_content; }
    // Puts the widget in place of the current element and returns the old one, hidden and still
    // owned by this frame, for the caller to dispose of.
    QWidget* replaceContent(QWidget* content);
    // Shows the widget (added to the frame when it is new) and hides the element shown so far,
    // which stays in the frame. An element shown again gets back the focus it had when hidden.
    void showContent(QWidget* content);
    // Takes the widget out of the frame, hidden and still owned by it, for the caller to
    // dispose of.
    void removeContent(QWidget* content);

protected:
    // Places a widget over the element, aligned in the frame as given.
    void addOverlay(QWidget* overlay, Qt::Alignment alignment);

private:
    void hideElement(QWidget* element);

    QGridLayout* m_grid;
    QWidget* m_content = nullptr;
    QList<QWidget*> m_overlays;
    // Where the focus was in each hidden element that was left for another.
    QHash<QWidget*, QPointer<QWidget>> m_focusLeft;
};
