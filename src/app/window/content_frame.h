#pragma once

#include <QWidget>

class QGridLayout;

// A frame around one exchangeable element that fills the whole frame. Frames that draw on top
// of their element (a title bar) add overlays, which always stay above it.
class ContentFrame : public QWidget {
    Q_OBJECT

public:
    explicit ContentFrame(QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Puts the widget in place of the current element and returns the old one, hidden and still
    // owned by this frame, for the caller to dispose of.
    QWidget* replaceContent(QWidget* content);

protected:
    // Places a widget over the element, aligned in the frame as given.
    void addOverlay(QWidget* overlay, Qt::Alignment alignment);

private:
    QGridLayout* m_grid;
    QWidget* m_content = nullptr;
    QList<QWidget*> m_overlays;
};
