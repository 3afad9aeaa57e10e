/*
 * Shows a field's suggestions in a list view made as a child of the box's popup host, not as a
 * separate window. SuggestionList filters the field's keys, the host's resizes and, only while the
 * list is open, every mouse press in the application. SuggestionView reports clicks and row
 * actions through take, which closes the list and emits the chosen index. The view is created
 * lazily on the first show and rebuilt when the host changes. m_options keeps the options last
 * shown, and take checks indexes against it.
 */
#include "components/suggestion_list.h"

#include "components/popup_host.h"
#include "components/row_actions.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

#include <algorithm>

namespace {

constexpr int kGap = 2; // between the box and the list

// The cast holds because every view built here is given a QStringListModel in its constructor.
QStringListModel* optionsOf(QListView* view) {
    return static_cast<QStringListModel*>(view->model());
}

} // namespace

// The open list: dense rows of the options' names on the light surface.
class SuggestionView : public QListView, public RowActionSource {
public:
    SuggestionView(SuggestionList* owner, QWidget* host)
        : QListView(host)
        , m_owner(owner)
        , m_model(new QStringListModel(this)) {
        const AppTheme& theme = darkTheme();
        setObjectName(QStringLiteral("suggestionList"));
        setModel(m_model);
        setFont(theme.text.bodyMedium);
        setFocusPolicy(Qt::NoFocus); // the field keeps the keyboard
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setMouseTracking(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(QStringLiteral("QListView { background: %1; color: %2; border: 1px solid %3;"
                                     " border-radius: 8px; padding: 4px; outline: none; }"
                                     " QListView::item { padding: 5px 8px; border-radius: 6px; }"
                                     " QListView::item:selected, QListView::item:hover"
                                     " { background: %4; color: %2; }")
                          .arg(theme.colors.surface.name(), theme.colors.onSurface.name(),
                               theme.colors.outlineVariant.name(),
                               theme.colors.surfaceContainerHighest.name()));
        // A click takes the row by its index; take then checks that index against the options.
        connect(this, &QListView::clicked, this,
                [this](const QModelIndex& index) { m_owner->take(index.row()); });
        row_actions::install(this);
    }

    QString rowActionName(const QModelIndex& index) const override {
        // An invalid index has no action, which is reported as an empty name.
        return index.isValid() ? QStringLiteral("Choose") : QString();
    }
    void activateRow(const QModelIndex& index) override {
        if (index.isValid())
            m_owner->take(index.row());
    }

private:
    SuggestionList* m_owner;
    QStringListModel* m_model;
};

SuggestionList::SuggestionList(QLineEdit* field, QWidget* box)
    : QObject(field)
    , m_field(field)
    , m_box(box) {
    field->installEventFilter(this);
    // Focus moving anywhere but the field closes an open list. The list never takes focus, so
    // clicking an option does not close it this way.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isOpen() && now != m_field)
            close();
    });
}

// The view's parent is the host, not this object, so it is deleted here. The QPointer is null if
// the host has already destroyed it, which makes the delete a no-op.
SuggestionList::~SuggestionList() {
    delete m_view.data();
}

bool SuggestionList::isOpen() const {
    return m_view && m_view->isVisible();
}

QListView* SuggestionList::view() const {
    return isOpen() ? m_view.data() : nullptr;
}

void SuggestionList::show(const QStringList& options) {
    m_options = options;
    // With no options, or with the field hidden, any open list is closed rather than shown empty;
    // the options are still stored.
    if (options.isEmpty() || !m_field->isVisible()) {
        close();
        return;
    }
    QWidget* host = popupHostOf(m_box);
    // If the popup host has changed since the view was made, the view is deleted and rebuilt under
    // the new host.
    if (m_view && m_view->parentWidget() != host)
        delete m_view.data();
    if (!m_view) {
        m_view = new SuggestionView(this, host);
        m_view->setAccessibleName(m_field->accessibleName());
        // Filtering the host lets its resizes re-place the open list.
        host->installEventFilter(this);
    }
    optionsOf(m_view)->setStringList(options);
    // No row is current after a show, so Enter still reaches the field until Up or Down picks a
    // row.
    m_view->setCurrentIndex({});
    place();
    if (!m_view->isVisible()) {
        // Only while open: every press in the program passes through the filter.
        qApp->installEventFilter(this);
        m_view->show();
    }
    // The view is raised on every show, so it stays above siblings added since it was last shown.
    m_view->raise();
}

void SuggestionList::close() {
    if (!isOpen())
        return;
    // This removes the application-wide filter that show installed.
    qApp->removeEventFilter(this);
    m_view->hide();
}

void SuggestionList::place() {
    QWidget* host = m_view->parentWidget();
    const int rows = optionsOf(m_view)->rowCount();
    // Each row counts at least 20 pixels, and the list adds 12 pixels for its frame.
    const int rowHeight = std::max(20, m_view->sizeHintForRow(0));
    const int height = std::min(kMaximumHeight, rows * rowHeight + 12);
    const int width = std::min(kMaximumWidth, m_box->width());
    const QPoint top = m_box->mapTo(host, QPoint(0, 0));
    const int below = host->height() - (top.y() + m_box->height() + kGap);
    int y = top.y() + m_box->height() + kGap;
    // The list flips above the box only if it doesn't fit below and there is more room above. For
    // example: the host is 600 high, the box top is at 500 and the box is 40 high. Then below =
    // 600 - 542 = 58. Five 24-pixel rows need 132, and 498 > 58, so y = 500 - 2 - 132 = 366.
    if (below < height && top.y() - kGap > below)
        y = std::max(0, top.y() - kGap - height);
    m_view->setGeometry(top.x(), y, width, height);
}

// An index outside the options last shown is ignored. The list closes before chosen is emitted, so
// slots already see it closed.
void SuggestionList::take(int option) {
    if (option < 0 || option >= m_options.size())
        return;
    close();
    emit chosen(option);
}

// With no current row, Down starts at the first row and Up at the last. Otherwise the step is
// clamped, with no wrap. For example, with 5 rows and none current, Up picks row 4; from row 4,
// Down stays at 4.
void SuggestionList::moveCurrent(int step) {
    const int rows = optionsOf(m_view)->rowCount();
    const int now = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
    const int next = now < 0 ? (step > 0 ? 0 : rows - 1) : std::clamp(now + step, 0, rows - 1);
    const QModelIndex index = optionsOf(m_view)->index(next);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

bool SuggestionList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::ShortcutOverride && isOpen()) {
        // The keys that work the open list belong to the field, before any shortcut of the page.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        // Accepting the override makes Qt deliver the key to the field as a KeyPress instead of
        // firing a shortcut, and the next branch handles it.
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return true;
        default:
            break;
        }
    } else if (watched == m_field && event->type() == QEvent::KeyPress && isOpen()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
            moveCurrent(1);
            return true;
        case Qt::Key_Up:
            moveCurrent(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter with no current row falls through to the field's own Return handling.
            if (m_view->currentIndex().isValid()) {
                take(m_view->currentIndex().row());
                return true;
            }
            break;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    } else if (watched == m_field && event->type() == QEvent::Hide) {
        close();
    } else if (m_view && watched == m_view->parentWidget() && event->type() == QEvent::Resize) {
        // A resize while the list is closed is ignored; the next show places it anew.
        if (isOpen())
            place();
    } else if (event->type() == QEvent::MouseButtonPress && isOpen()) {
        // A press anywhere but on the list or on the field closes it.
        auto* target = qobject_cast<QWidget*>(watched);
        // isAncestorOf also covers the view's viewport, which is the widget that actually receives
        // presses on the rows.
        if (target && target != m_view && !m_view->isAncestorOf(target) && target != m_field)
            close();
    }
    // Presses are never swallowed, so a press that closes the list still reaches its target.
    return QObject::eventFilter(watched, event);
}
