#pragma once

#include "components/overlay_layer.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// Draws the program's modal layers inside their window: each dialog lies on its own dimmed
// barrier over everything the window shows, the newest on top. While a layer is open the
// keyboard focus stays inside the top layer; when the last one goes, it returns to where it was,
// or to the screen that opened the first layer when nothing had it; never elsewhere.
class OverlayHost : public QWidget {
    Q_OBJECT

public:
    explicit OverlayHost(QWidget* window);
    // Layers still open when the window goes count as dismissed.
    ~OverlayHost() override;

    // The host of the window that the widget belongs to, made on first use; nullptr without a
    // widget.
    static OverlayHost* of(QWidget* context);

    // Puts the content on a new top layer, which takes it over. The opener is the screen the
    // layer opens for: when nothing had the keyboard focus before (a page may clear it before
    // its request), the focus goes to the opener when the layer closes, if the opener takes it
    // (by its focus proxy, say).
    OverlayLayer* open(QWidget* content, OverlayOptions options = {}, QWidget* opener = nullptr);

    QList<OverlayLayer*> layers() const;
    OverlayLayer* topLayer() const;

    // Where the focus goes once the last layer has closed, when nothing had it as they opened:
    // a page that opened beneath them and wants its first field to have it. Nothing while no
    // layer is open.
    void setFocusAfterwards(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void forget(OverlayLayer* layer);
    void keepFocusInside(QWidget* now);
    void returnFocus();
    static void focusLayer(OverlayLayer* layer);

    QWidget* m_window;
    QList<QPointer<OverlayLayer>> m_layers;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_opener; // of the first layer
};
