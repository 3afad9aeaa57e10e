#pragma once

#include "components/box_shadow.h"
#include "core/dashboard_chart_tile.h"
#include "features/chat/dashboard/dashboard_order.h"
#include "features/chat/dashboard/lifted_tile_widget.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class AuthProvider;
class BusyLayerWidget;
class DashboardCell;
class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;

// The user's dashboard of pinned charts: at most six in a grid of two columns and three rows.
// A tile held for half a second lifts and can be dropped on another tile to swap the two; each
// tile can be removed; the refresh button asks the service to redraw the charts with new data.
// Made anew each time the dashboard tab opens; it loads at once.
class DashboardPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxTiles = 6;
    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 24;
    static constexpr int kLongPressMs = 500;

    explicit DashboardPage(AuthProvider& auth, QWidget* parent = nullptr);

    const QList<DashboardChartTile>& tiles() const { return m_tiles; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_error; }

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    // Exchanges two tiles and sends the new order; nothing unless both indices hold tiles.
    void swapTiles(int from, int to);
    // Asks first; removes the tile by its id once the service agrees.
    QCoro::Task<> removeTile(int index);

    DashboardCell* cell(int index) const { return m_cells.value(index); }
    QToolButton* refreshButton() const { return m_refreshButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* emptyLabel() const { return m_emptyLabel; }
    BusyLayerWidget* busyLayer() const { return m_busyLayer; }
    // The copy of a lifted tile that follows the pointer; nothing when no tile is lifted.
    LiftedTileWidget* draggedCopy() const { return m_dragCopy; }
    bool isSendingOrder() const { return m_orders.isSending(); }
    // Whether a press is being held toward lifting its tile.
    bool isHoldPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A hidden window loses the pointer: a drag under way ends without a drop.
    void hideEvent(QHideEvent* event) override;

private:
    // Whether the user still sees the page: a left tab's page is hidden, and what ends there
    // shows nothing.
    bool isShown() const;
    void redraw();
    void rebuildCells();
    void layoutCells();
    void setBusy(bool busy);

    // The drag: a press arms the long-press timer; once it fires the tile is lifted and follows
    // the pointer until the release drops it.
    bool handleMouse(DashboardCell* cell, QEvent* event);
    void lift();
    void dragTo(QPointF globalPos);
    void drop(QPointF globalPos);
    void endDrag();
    DashboardCell* acceptingCellAt(QPointF globalPos) const;

    AuthProvider& m_auth;
    QList<DashboardChartTile> m_tiles;
    bool m_busy = false;
    std::optional<QString> m_error;
    DashboardOrderQueue m_orders;

    QToolButton* m_refreshButton;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    QList<DashboardCell*> m_cells;
    BoxShadowPainter m_cardShadows; // shared by the cells, which all have one size
    BusyLayerWidget* m_busyLayer;
    QPointer<QWidget> m_focusBeforeBusy;

    QTimer* m_longPress;
    QPointer<DashboardCell> m_pressed;
    QPoint m_grabOffset; // where the tile was taken, in the cell's coordinates
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
    QPointer<LiftedTileWidget> m_dragCopy;
    QPointer<DashboardCell> m_hovered;
};
