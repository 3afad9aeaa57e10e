/*
 * Builds the dashboard page: a header, error and empty labels, and a scrolled grid of six
 * DashboardCell widgets kept in step with m_tiles through rebuildCells, layoutCells and redraw.
 * load, refresh and removeTile are coroutines that mark the page busy, await the service and check
 * through a QPointer after each await that the page still exists. Mouse events on tile cells and
 * their children reach eventFilter and then handleMouse: a held press fires the long-press timer,
 * lift creates the floating copy, dragTo moves it and drop swaps the tiles. endDrag clears all
 * drag state and runs before cells are rebuilt, when the page turns busy and when it hides.
 */
#include "features/chat/dashboard/dashboard_page.h"

#include "components/busy_layer_widget.h"
#include "components/custom_popup_dialog.h"
#include "components/text_label.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/dashboard.h"
#include "features/chat/charts/chart_widget.h"
#include "features/chat/dashboard/dashboard_cell.h"
#include "features/chat/dashboard/dashboard_icons.h"
#include "features/chat/dashboard/lifted_tile_widget.h"
#include "providers/auth_provider.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kNotAuthenticated = QStringLiteral("You are not authenticated. Please log in again.");

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// The tiles of a dashboard answer: every object of "graphs", in order, the first six kept.
QList<DashboardChartTile> tilesOf(const Json& answer) {
    // A null "dashboard" counts as missing.
    if (const auto dashboard = answer.find("dashboard");
        dashboard != answer.end() && !dashboard->is_null() && !dashboard->is_object())
        throw DataError(QStringLiteral("The dashboard is not an object."));
    QList<DashboardChartTile> tiles;
    const auto graphs = answer.find("graphs");
    // A missing or non-array "graphs" gives no tiles, which redraw shows as the empty label when
    // there is no error and no request running.
    if (graphs == answer.end() || !graphs->is_array())
        return tiles;
    for (const Json& entry : *graphs) {
        // Checked before appending, so an answer with eight objects keeps the first six; entries
        // that are not objects are skipped and do not count.
        if (tiles.size() == DashboardPage::kMaxTiles)
            break;
        if (entry.is_object())
            tiles.append(DashboardChartTile::fromDashboardGraph(entry));
    }
    return tiles;
}

void showPopup(QWidget* context, const QString& message, const QString& title) {
    // Started detached: the caller goes on without waiting for the dialog to close.
    startDetached(CustomPopupDialog::show(context, message, title), "dashboard popup");
}

} // namespace

DashboardPage::DashboardPage(AuthProvider& auth, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_longPress(new QTimer(this)) {
    const AppTheme& theme = darkTheme();
    const QColor ink = theme.colors.onInverseSurface;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSpacing, 0, kSpacing, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 12, 0, 12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(textLabel(tr("User Dashboard"), theme.text.titleLarge, ink, this));
    titles->addWidget(textLabel(tr("Visualise key metrics from your connected tools."),
                                theme.text.bodyMedium, withAlpha(ink, 160), this));
    header->addLayout(titles);
    header->addStretch();
    QFont hintFont = theme.text.bodySmall;
    hintFont.setBold(true);
    header->addWidget(textLabel(tr("(HOLD on the tiles until they glow to reorder them)"), hintFont,
                                withAlpha(ink, 100), this));
    header->addStretch();
    m_refreshButton = new QToolButton(this);
    m_refreshButton->setIcon(dashboard_icons::refresh(24, ink));
    m_refreshButton->setIconSize(QSize(24, 24));
    m_refreshButton->setAutoRaise(true);
    m_refreshButton->setToolTip(tr("Refresh"));
    m_refreshButton->setAccessibleName(tr("Refresh"));
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    connect(m_refreshButton, &QToolButton::clicked, this,
            [this] { startDetached(refresh(), "dashboard refresh"); });
    header->addWidget(m_refreshButton);
    column->addLayout(header);

    // The label starts empty and hidden; redraw fills and shows it whenever m_error holds a text.
    m_errorLabel = textLabel({}, theme.text.bodyMedium, theme.colors.error, this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    m_emptyLabel = textLabel(tr("No graphs are configured for this dashboard yet."),
                             theme.text.bodyMedium, ink, this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    // Both the empty label and the scroll area stretch, and redraw shows only one of them at a
    // time.
    column->addWidget(m_emptyLabel, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the grid fills its background, so what lies behind the scroll area
    // shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(thinScrollBarStyle(0, 0, 6));
    m_grid = new QWidget;
    m_grid->setAutoFillBackground(false);
    // The grid's own resizes come through this filter, and eventFilter lays the cells out again
    // for each one.
    m_grid->installEventFilter(this);
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll, 1);

    m_busyLayer = new BusyLayerWidget(this, 30);

    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    // A timeout lifts whichever cell m_pressed still names; lift does nothing if the press was
    // cleared meanwhile.
    connect(m_longPress, &QTimer::timeout, this, &DashboardPage::lift);

    // Six empty cells are built before any answer arrives; load rebuilds them once the tiles come
    // in.
    rebuildCells();
    redraw();
    startDetached(load(), "dashboard load");
}

QCoro::Task<> DashboardPage::load() {
    // Without a token no request is made, and only the error label reports it.
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token) {
        m_error = kNotAuthenticated;
        redraw();
        co_return;
    }
    // Checked after each await: the page may be deleted while the request runs, and then nothing
    // here may touch it.
    QPointer<DashboardPage> self(this);
    setBusy(true);
    // An earlier error is cleared, so while the request runs only the busy layer shows.
    m_error.reset();
    redraw();
    try {
        const Json answer = co_await wembra_ai_handler::fetchDashboard(*token);
        if (!self)
            co_return;
        // Only the first six object tiles are kept; rebuildCells replaces every cell and ends any
        // drag.
        m_tiles = tilesOf(answer);
        rebuildCells();
    } catch (const AppError& e) {
        if (!self)
            co_return;
        // On failure the old tiles stay as they were; only the error text changes.
        m_error = e.text();
    }
    // Reached after success and after a caught AppError alike.
    setBusy(false);
    redraw();
}

QCoro::Task<> DashboardPage::refresh() {
    const std::optional<QString> token = m_auth.jwtToken();
    if (!token) {
        // Unlike load, a missing token is reported in a popup, not in the error label.
        showPopup(this, kNotAuthenticated, tr("Not Authenticated"));
        co_return;
    }
    QPointer<DashboardPage> self(this);
    setBusy(true);
    m_error.reset();
    redraw();
    std::optional<QString> confirmation;
    try {
        // Any AppError counts as a failure and leaves confirmation empty.
        confirmation = co_await wembra_ai_handler::refreshDashboard(*token);
    } catch (const AppError&) {
    }
    // A page deleted or hidden meanwhile returns here without a popup.
    if (!self || !isShown())
        co_return;
    if (!confirmation) {
        showPopup(this,
                  tr("Failed to refresh dashboard. Please try again or contact your "
                     "administrator."),
                  tr("Refresh Dashboard Failed"));
        setBusy(false);
        redraw();
        co_return;
    }
    // The service's confirmation text is shown as it is; load then reloads the tiles and ends the
    // busy state itself.
    showPopup(this, *confirmation, tr("Dashboard Refreshed"));
    co_await load();
}

void DashboardPage::swapTiles(int from, int to) {
    const int count = int(m_tiles.size());
    // Equal or out-of-range indices change nothing and send no order.
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    // The cells' removal callbacks capture indices, so the cells are rebuilt after every change to
    // the list.
    m_tiles.swapItemsAt(from, to);
    rebuildCells();
    redraw();
    // Without a token the swap stays local and no order is sent.
    if (const std::optional<QString> token = m_auth.jwtToken())
        m_orders.send(*token, dashboardOrder(m_tiles));
}

QCoro::Task<> DashboardPage::removeTile(int index) {
    // A tile without an id is left alone, as there is no id to send to the service.
    if (index < 0 || index >= m_tiles.size() || !m_tiles[index].id)
        co_return;
    // The id is copied now, because m_tiles may change while the dialog is open.
    const QString id = *m_tiles[index].id;
    QPointer<DashboardPage> self(this);
    // The answer outlives this page if the dialog does.
    // Built before the co_await: GCC 12 mishandles temporaries inside an awaited expression.
    const auto yes = std::make_shared<bool>(false);
    // Handed to the dialog together with the Remove label; unless it is called, the flag stays
    // false and nothing is removed.
    std::function<void()> onRemove = [yes] {
        *yes = true;
    };
    const QString question =
        tr("Are you sure you want to remove \"%1\" from your dashboard?").arg(m_tiles[index].title);
    QCoro::Task<> asking = CustomPopupDialog::show(this, question, tr("Remove Graph"), tr("Cancel"),
                                                   tr("Remove"), std::move(onRemove));
    co_await std::move(asking);
    if (!self || !*yes)
        co_return;
    const std::optional<QString> token = m_auth.jwtToken();
    // A token lost while the dialog was open ends the removal without a message.
    if (!token)
        co_return;
    setBusy(true);
    redraw();
    std::optional<QString> confirmation;
    try {
        confirmation = co_await wembra_ai_handler::deleteGraphFromDashboard(*token, id);
    } catch (const AppError&) {
    }
    if (!self || !isShown())
        co_return;
    // Busy ends before the outcome is checked, so the failure and success paths both redraw with
    // the button enabled.
    setBusy(false);
    if (!confirmation) {
        redraw();
        showPopup(this,
                  tr("Failed to remove graph. Please try again or contact your administrator."),
                  tr("Remove Graph Failed"));
        co_return;
    }
    // Tiles may have been swapped or reloaded meanwhile: the id, not the old place, names it.
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i].id == id) {
            m_tiles.removeAt(i);
            break;
        }
    }
    // The tile list changed, so every cell is built again and their indices match once more.
    rebuildCells();
    redraw();
    showPopup(this, *confirmation, tr("Graph Removed"));
}

bool DashboardPage::isHoldPending() const {
    // True only between a press and the timer's firing, a release, a move past the drag distance
    // or endDrag.
    return m_longPress->isActive();
}

bool DashboardPage::isShown() const {
    // The chat page keeps a left tab's page, hidden, until the tab opens again.
    return isVisibleTo(window());
}

void DashboardPage::setBusy(bool busy) {
    // The focus is recorded only on the step into busy, and only if it lies inside this page, so
    // redraw can give it back later.
    if (busy && !m_busy) {
        QWidget* focused = QApplication::focusWidget();
        m_focusBeforeBusy = focused && isAncestorOf(focused) ? focused : nullptr;
    }
    m_busy = busy;
    // A page turning busy drops any hold, lift or hover in progress.
    if (busy)
        endDrag();
}

void DashboardPage::redraw() {
    m_refreshButton->setEnabled(!m_busy);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // The empty label replaces the grid only when there is nothing else to show: no tiles, no
    // error and no request running.
    const bool empty = m_tiles.isEmpty() && !m_error && !m_busy;
    m_emptyLabel->setVisible(empty);
    m_scroll->setVisible(!empty);
    // Focus is dealt with only when the busy layer holds it as the page leaves the busy state.
    if (!m_busy && m_busyLayer->hasFocus()) {
        // Given back by hand: a hidden focus widget passes the focus on along the tab chain,
        // which may end on a title-bar button.
        if (m_focusBeforeBusy && m_focusBeforeBusy->isVisible() && m_focusBeforeBusy->isEnabled())
            m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
        else
            m_busyLayer->clearFocus();
    }
    m_busyLayer->setVisible(m_busy);
}

void DashboardPage::rebuildCells() {
    // Drag state points at the old cells, so it is cleared before they go.
    endDrag();
    // A drop or a click inside a cell may be what brought us here: the old cells go once their
    // events are done.
    for (DashboardCell* cell : std::as_const(m_cells)) {
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    for (int i = 0; i < kMaxTiles; ++i) {
        // Cells past the end of m_tiles are empty: with four tiles, cells 4 and 5 show "Empty
        // tile".
        const DashboardChartTile* tile = i < m_tiles.size() ? &m_tiles[i] : nullptr;
        std::function<void()> onRemove;
        if (tile) {
            // The index is fixed when the cell is built; removeTile checks it again and removes by
            // id in the end.
            onRemove = [this, i] {
                startDetached(removeTile(i), "dashboard removal");
            };
        }
        auto* cell = new DashboardCell(i, tile, std::move(onRemove), m_cardShadows, m_grid);
        if (tile) {
            // The press may land on any part of the card.
            cell->installEventFilter(this);
            // Filters go on the cell and on each child it has now, so a press on the chart or its
            // buttons reaches eventFilter.
            for (QWidget* child : cell->findChildren<QWidget*>())
                child->installEventFilter(this);
        }
        cell->show();
        m_cells.append(cell);
    }
    layoutCells();
}

void DashboardPage::layoutCells() {
    // Two columns share the width less one gap, and each cell is 1.6 times as wide as tall: for a
    // 1048 px grid, width is (1048 - 24) / 2 = 512 and height int(320.0) = 320.
    const int width = (m_grid->width() - kSpacing) / 2;
    const int height = int(width / 1.6);
    for (DashboardCell* cell : std::as_const(m_cells)) {
        const int row = cell->index() / kColumns;
        const int col = cell->index() % kColumns;
        // In that example cell 3, in row 1 and column 1, is placed at (536, 344).
        cell->setGeometry(col * (width + kSpacing), row * (height + kSpacing), width, height);
    }
    const int rows = kMaxTiles / kColumns;
    // Three rows and two gaps: 3 * 320 + 2 * 24 = 1008 in that example; the scroll area scrolls
    // when the page is shorter.
    m_grid->setMinimumHeight(rows * height + (rows - 1) * kSpacing);
    // A copy being dragged takes the new cell size too.
    if (m_dragCopy)
        m_dragCopy->setCardSize(QSize(width, height));
}

bool DashboardPage::eventFilter(QObject* watched, QEvent* event) {
    // The grid's resize lays the cells out and still reaches the grid, as false is returned.
    if (watched == m_grid && event->type() == QEvent::Resize) {
        layoutCells();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    DashboardCell* cell = nullptr;
    // The event may come from a child deep inside the card; walking up the parents finds the cell
    // that holds it.
    for (QWidget* w = widget; w && !cell; w = w->parentWidget())
        cell = qobject_cast<DashboardCell*>(w);
    // Cells waiting for deleteLater are no longer in m_cells and take no part in a drag.
    if (!cell || !m_cells.contains(cell))
        return QWidget::eventFilter(watched, event);
    return handleMouse(cell, event);
}

bool DashboardPage::handleMouse(DashboardCell* cell, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF global = mouse->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A hold starts only on a left press, and not while busy or while a copy is already being
        // dragged.
        if (mouse->button() != Qt::LeftButton || m_busy || m_dragCopy)
            return false;
        m_pressed = cell;
        // The press point in the cell's coordinates, so the dragged copy keeps that point under
        // the pointer.
        m_grabOffset = cell->mapFromGlobal(global.toPoint());
        m_pressGlobal = global;
        m_lastGlobal = global;
        m_longPress->start();
        return false; // the buttons of the card still take their clicks
    case QEvent::MouseMove:
        m_lastGlobal = global;
        if (!m_dragCopy) {
            // A press that wanders off is a swipe or a slip, not a hold.
            if (m_longPress->isActive() &&
                (global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
                m_longPress->stop();
                m_pressed.clear();
            }
            return false;
        }
        // During a drag, moves are consumed, so the widgets under the pointer do not react to
        // them.
        dragTo(global);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_longPress->stop();
        if (!m_dragCopy) {
            m_pressed.clear();
            return false;
        }
        // A release during a drag is consumed and drops the tile where the pointer is.
        drop(global);
        return true;
    default:
        return false;
    }
}

void DashboardPage::lift() {
    // A move, a release or the page turning busy may have come before the timer fired.
    if (!m_pressed || m_busy)
        return;
    DashboardCell* cell = m_pressed;
    auto* copy = new LiftedTileWidget(cell->chartView()->tile(), cell->size(), this);
    m_dragCopy = copy;
    cell->setLifted(true);
    // The copy is placed under the pointer before it is shown.
    dragTo(m_lastGlobal);
    copy->show();
    copy->raise();
}

void DashboardPage::dragTo(QPointF globalPos) {
    if (!m_dragCopy)
        return;
    // The copy's card moves so the point where the tile was taken stays under the pointer.
    m_dragCopy->moveCardTo(mapFromGlobal(globalPos.toPoint()) - m_grabOffset);
    DashboardCell* target = acceptingCellAt(globalPos);
    // Only one cell shows the hover frame at a time; the one left behind fades out.
    if (m_hovered && m_hovered != target)
        m_hovered->setHovered(false);
    m_hovered = target;
    if (target)
        target->setHovered(true);
}

void DashboardPage::drop(QPointF globalPos) {
    DashboardCell* target = acceptingCellAt(globalPos);
    // The indices are read before endDrag clears m_pressed; -1 means no source or no target, and
    // then nothing is swapped.
    const int from = m_pressed ? m_pressed->index() : -1;
    const int to = target ? target->index() : -1;
    endDrag();
    if (from >= 0 && to >= 0)
        swapTiles(from, to);
}

void DashboardPage::endDrag() {
    m_longPress->stop();
    // The hovered cell fades its frame out and the pressed cell shows its chart again.
    if (m_hovered)
        m_hovered->setHovered(false);
    m_hovered.clear();
    if (m_pressed)
        m_pressed->setLifted(false);
    m_pressed.clear();
    if (m_dragCopy) {
        // Gone from sight at once (its raise stops with it); deleted once its events are done.
        m_dragCopy->hide();
        m_dragCopy->deleteLater();
    }
    m_dragCopy.clear();
}

void DashboardPage::hideEvent(QHideEvent* event) {
    // Ends the drag without a drop, before the base handling.
    endDrag();
    QWidget::hideEvent(event);
}

DashboardCell* DashboardPage::acceptingCellAt(QPointF globalPos) const {
    // Without a pressed cell no cell accepts, so hover and drop need a tile in hand.
    if (!m_pressed)
        return nullptr;
    const QPoint local = m_grid->mapFromGlobal(globalPos.toPoint());
    for (DashboardCell* cell : m_cells) {
        // A cell accepts when the point lies in its geometry, it is not the source and it holds a
        // tile: with three tiles, cells 3 to 5 never accept.
        if (cell->geometry().contains(local) && cell->index() != m_pressed->index() &&
            cell->index() < m_tiles.size())
            return cell;
    }
    return nullptr;
}
