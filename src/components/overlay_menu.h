#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class OverlayLayer;
class QAbstractButton;
class QFrame;

// A menu drawn inside its window, on the overlay host like the dialogs: a column of entries in
// the light palette beside the spot it opens for. Up and Down (or Tab) move between the
// entries, Enter or Space takes one, Escape or a click beside the menu closes it, and the
// keyboard focus goes back to where it was. No loop of its own runs: open() returns at once,
// and screen readers find the menu and its entries in the window's accessible tree (a popup
// menu of menu items that can be pressed).
class OverlayMenu : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString label;
        std::function<void()> action;
        bool enabled = true;
    };

    // Opens over the context's window, below the anchor (a rectangle in the context's
    // coordinates; above it when there is no room below), its right edge at the anchor's when
    // alignRight is set, else its left edge. Nullptr without a context or entries.
    static OverlayMenu* open(QWidget* context, const QRect& anchor, const QString& name,
                             QList<Entry> entries, bool alignRight = false);

    QString name() const { return m_name; }
    QList<QAbstractButton*> entryButtons() const { return m_buttons; }
    // The column of entries the menu draws.
    QFrame* panel() const { return m_panel; }
    OverlayLayer* layer() const;
    bool isOpen() const;
    // Closes the menu without taking an entry.
    void close();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OverlayMenu(QWidget* context, const QRect& anchor, const QString& name, QList<Entry> entries,
                bool alignRight);
    void take(int entry);
    void place();
    void focusEntry(qsizetype from, int step);

    QPointer<QWidget> m_context;
    QRect m_anchor;
    QString m_name;
    QList<Entry> m_entries;
    QList<QAbstractButton*> m_buttons;
    QFrame* m_panel;
    bool m_alignRight;
};
