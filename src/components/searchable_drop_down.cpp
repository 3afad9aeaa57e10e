/*
 * Implements a searchable drop-down field and its popup. The field owns a QStandardItemModel of
 * labels with search keys and a SearchKeyFilter over it. The popup is made on first open as a
 * child of the host from popupHostOf, and it shows that filter in a list under a search box.
 * Typing sets the filter's query, and keys in the search box move the list's current row, choose,
 * close or leave. A choice maps the filtered row back to a source row and goes to the field's
 * choose(), which closes the popup, sets the index and emits chosen().
 */
#include "components/searchable_drop_down.h"

#include "components/accessible_role.h"
#include "components/outlined_box.h"
#include "components/popup_host.h"
#include "components/search_key_filter.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using outlined_box::kFieldHeight;
using outlined_box::kLabelRoom;
using outlined_box::kPaddingX;
using outlined_box::kRadius;
constexpr int kChevronSize = 20;
// Every list row is exactly this tall, and place() sizes the popup as rows times this, so
// EntryDelegate::sizeHint must keep to it.
constexpr int kRowHeight = 40;
constexpr int kPopupMargin = 8;
constexpr int kGap = 4; // between the field and its list

QIcon chevron(bool up, const QColor& color) {
    return app_icons::drawnIcon(kChevronSize, color, 2, [up](QPainter& p) {
        if (up)
            p.drawPolyline(QPolygonF{{7, 14}, {12, 9}, {17, 14}});
        else
            p.drawPolyline(QPolygonF{{7, 10}, {12, 15}, {17, 10}});
    });
}

// One entry of the list: the chosen one in the primary colour, the keyboard's current one on
// a faint background.
class EntryDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to the field's m_current rather than a copy, so each repaint shows the
    // current choice without the delegate being told of changes.
    EntryDelegate(const int& chosen, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_chosen(chosen) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme& theme = darkTheme();
        const auto* filter = qobject_cast<const QSortFilterProxyModel*>(index.model());
        // m_chosen is a row of the unfiltered model, so the filtered row is mapped back first: if
        // only source row 5 matches, list row 0 maps to 5 and is drawn as chosen when m_chosen is
        // 5.
        const int sourceRow = filter ? filter->mapToSource(index).row() : index.row();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The selected row gets a stronger tint than a row under the mouse, and both tints are
        // inset so neighbouring rows do not touch.
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor back = theme.colors.onSurface;
            back.setAlpha(option.state & QStyle::State_Selected ? 26 : 12);
            p->setPen(Qt::NoPen);
            p->setBrush(back);
            p->drawRoundedRect(QRectF(option.rect).adjusted(2, 1, -2, -1), 6, 6);
        }
        QFont font = theme.text.bodyLarge;
        const bool isChosen = sourceRow == m_chosen;
        font.setWeight(isChosen ? QFont::DemiBold : QFont::Normal);
        p->setFont(font);
        p->setPen(isChosen ? theme.colors.primary : theme.colors.onSurface);
        const QRect text = option.rect.adjusted(12, 0, -12, 0);
        p->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        p->restore();
    }

private:
    const int& m_chosen;
};

} // namespace

// The open list: a search box above the matching items.
class SearchableDropDownPopup : public QFrame {
public:
    // A plain child of the host rather than a top-level popup, so it paints inside that window,
    // and its keyboard and closing rules are all handled here by hand.
    SearchableDropDownPopup(SearchableDropDown* field, QWidget* host)
        : QFrame(host)
        , m_field(field)
        , m_host(host) {
        const AppTheme& theme = darkTheme();
        setObjectName(QStringLiteral("searchableDropDownPopup"));
        setAccessibleName(field->label());
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kPopupMargin, kPopupMargin, kPopupMargin, kPopupMargin);
        column->setSpacing(6);

        search = new QLineEdit(this);
        search->setPlaceholderText(QStringLiteral("Search..."));
        search->setAccessibleName(QStringLiteral("Search"));
        search->setClearButtonEnabled(true);
        search
            ->addAction(app_icons::icon(AppIcon::search, 18, theme.colors.outlineVariant, 2),
                        QLineEdit::LeadingPosition)
            ->setText(QStringLiteral("Search"));
        search->setFont(theme.text.bodyMedium);
        search->setMinimumHeight(36);
        QPalette palette = search->palette();
        palette.setColor(QPalette::Base, theme.colors.surface);
        palette.setColor(QPalette::Text, theme.colors.onSurface);
        palette.setColor(QPalette::PlaceholderText, theme.colors.outlineVariant);
        palette.setColor(QPalette::Highlight, theme.colors.primary);
        palette.setColor(QPalette::HighlightedText, theme.colors.onPrimary);
        search->setPalette(palette);
        // The popup filters the search box so arrows, Enter, Escape and Tab reach handleKey before
        // the line edit sees them.
        search->installEventFilter(this);
        column->addWidget(search);

        list = new QListView(this);
        list->setAccessibleName(field->label());
        // The list shows the field's filter directly, so setQuery() on it changes the rows shown
        // here.
        list->setModel(field->m_filter);
        list->setItemDelegate(new EntryDelegate(field->m_current, list));
        list->setUniformItemSizes(true);
        list->setFrameShape(QFrame::NoFrame);
        list->setMouseTracking(true);
        list->setFocusPolicy(Qt::NoFocus); // the search box keeps the keyboard
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->viewport()->setAutoFillBackground(false);
        column->addWidget(list, 1);

        m_empty = new QLabel(QStringLiteral("No results"), this);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setFont(theme.text.bodyMedium);
        QPalette emptyPalette = m_empty->palette();
        emptyPalette.setColor(QPalette::WindowText, theme.colors.outlineVariant);
        m_empty->setPalette(emptyPalette);
        column->addWidget(m_empty);

        connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_field->m_filter->setQuery(text);
            // Enter takes the best match: the first one left.
            setCurrentRow(0);
            // The row count just changed, so the popup is resized and the "No results" label is
            // swapped in or out.
            place();
        });
        connect(list, &QListView::clicked, this,
                [this](const QModelIndex& index) { chooseRow(index.row()); });
        // Closes when focus moves to any widget outside the popup, the field included; a null new
        // focus leaves it open.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (isVisible() && now && now != this && !isAncestorOf(now))
                m_field->close();
        });
        host->installEventFilter(this);
    }

    QLineEdit* search;
    QListView* list;

    // Resets the search, then starts on the chosen row. A chosenRow of -1 becomes source row 0
    // through std::max, so the first item is current. With an empty model the mapped index is
    // invalid and setCurrentRow clears the current index.
    void showFor(int chosenRow) {
        search->clear();
        // clear() only notifies when the box held text, so the query is also reset directly in
        // case it was set some other way.
        m_field->m_filter->setQuery(QString());
        const QModelIndex chosen =
            m_field->m_filter->mapFromSource(m_field->m_model->index(std::max(0, chosenRow), 0));
        setCurrentRow(chosen.isValid() ? chosen.row() : 0);
        place();
        // Only while open: every press in the program passes through the filter.
        qApp->installEventFilter(this);
        show();
        raise();
        search->setFocus(Qt::PopupFocusReason);
        if (list->currentIndex().isValid())
            list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
    }

    // Sizes and places the popup against the field's box below its label room, inside the host.
    // Wanted height is 16 for the margins, 36 for the search box, 6 for spacing, then rows*40+2,
    // capped at kMaximumListHeight. For example, with a host 600 high, a box from 448 to 500 and 3
    // rows: wanted is 180, below is 88 and above is 436. The popup therefore opens upwards, 180
    // high, with its top at 448-4-180 = 264.
    void place() {
        const int rows = m_field->m_filter->rowCount();
        m_empty->setVisible(rows == 0);
        list->setVisible(rows > 0);
        const int wanted = 2 * kPopupMargin + search->minimumHeight() + 6 +
                           (rows > 0 ? rows * kRowHeight + 2 : m_empty->sizeHint().height());
        const QRect field(m_field->mapTo(m_host, QPoint(0, kLabelRoom)),
                          QSize(m_field->width(), m_field->height() - kLabelRoom));
        const int below = m_host->height() - field.bottom() - kGap - kPopupMargin;
        const int above = field.top() - kGap - kPopupMargin;
        const int wish = std::min(wanted, SearchableDropDown::kMaximumListHeight);
        const bool downwards = wish <= below || below >= above;
        // Clipped to the room on the chosen side and never below zero, so a cramped host gets a
        // shorter popup whose list scrolls.
        const int height = std::max(0, std::min(wish, downwards ? below : above));
        const int top = downwards ? field.bottom() + kGap : field.top() - kGap - height;
        setGeometry(field.left(), top, field.width(), height);
    }

protected:
    // Serves three sources: the host (resize), the whole application while open (mouse presses)
    // and the search box (keys).
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && event->type() == QEvent::Resize) {
            place();
        } else if (event->type() == QEvent::MouseButtonPress && isVisible()) {
            // A press anywhere but on the list or on the field (which toggles it) closes it.
            auto* target = qobject_cast<QWidget*>(watched);
            // The field is exempt so its own mousePressEvent can close the list; closing here as
            // well would let that same press reopen it.
            if (target && target != this && !isAncestorOf(target) && target != m_field &&
                !m_field->isAncestorOf(target))
                m_field->close();
        } else if (watched == search && event->type() == QEvent::KeyPress) {
            // Returning true swallows the key, so the line edit never moves its cursor on arrows
            // or sees Enter; other keys are typed normally.
            return handleKey(static_cast<QKeyEvent*>(event));
        }
        return QFrame::eventFilter(watched, event);
    }

    // Every way of closing hides the popup, so the application-wide filter installed by showFor is
    // removed here.
    void hideEvent(QHideEvent* event) override {
        qApp->removeEventFilter(this);
        QFrame::hideEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = darkTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.colors.outlineVariant, 1));
        p.setBrush(theme.colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }

private:
    // Rows count on the filtered list, and setCurrentRow clamps. Down or PageDown near the end
    // stop at the last row. Down with no current row (row -1) lands on row 0.
    bool handleKey(QKeyEvent* key) {
        switch (key->key()) {
        case Qt::Key_Down:
            setCurrentRow(list->currentIndex().row() + 1);
            return true;
        case Qt::Key_Up:
            setCurrentRow(std::max(0, list->currentIndex().row() - 1));
            return true;
        case Qt::Key_PageDown:
            setCurrentRow(list->currentIndex().row() + pageRows());
            return true;
        case Qt::Key_PageUp:
            setCurrentRow(std::max(0, list->currentIndex().row() - pageRows()));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (list->currentIndex().isValid())
                chooseRow(list->currentIndex().row());
            return true;
        case Qt::Key_Escape:
            m_field->close();
            m_field->setFocus(Qt::PopupFocusReason);
            return true;
        // Focus goes back to the field with a tab reason; the key is consumed, so focus does not
        // move on past the field.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            m_field->close();
            m_field->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return false;
        }
    }

    // Rows that fit whole in the viewport, at least one: a 130-pixel viewport pages by 3.
    int pageRows() const { return std::max(1, list->viewport()->height() / kRowHeight); }

    // Clamps into the filtered rows and scrolls there; with no rows it clears the current index,
    // which Enter then ignores.
    void setCurrentRow(int row) {
        const int rows = m_field->m_filter->rowCount();
        if (rows == 0) {
            list->setCurrentIndex({});
            return;
        }
        const QModelIndex index = m_field->m_filter->index(std::clamp(row, 0, rows - 1), 0);
        list->setCurrentIndex(index);
        list->scrollTo(index);
    }

    // Takes a filtered row; if it maps to no valid source index, nothing is chosen.
    void chooseRow(int row) {
        const QModelIndex source = m_field->m_filter->mapToSource(m_field->m_filter->index(row, 0));
        if (source.isValid())
            m_field->choose(source.row());
    }

    SearchableDropDown* m_field;
    QWidget* m_host;
    QLabel* m_empty;
};

SearchableDropDown::SearchableDropDown(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_model(new QStandardItemModel(this))
    , m_filter(new SearchKeyFilter(this)) {
    m_filter->setSourceModel(m_model);
    // StrongFocus lets both Tab and clicks focus the field, which keyPressEvent needs in order to
    // open the list from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(label);
    // The ComboBox role gets open() as its action, and a text that is the current label or, while
    // nothing is chosen, the hint.
    giveAccessibleRole(this, {QAccessible::ComboBox, [this] { open(); },
                              [this] {
                                  return m_current >= 0 ? currentText() : m_hint;
                              }});
    updateAccessibleText();
}

// The popup is a child of the host, not of this field, so it would outlive the field while
// pointing into it; it is deleted here, and QPointer yields null if it is already gone.
SearchableDropDown::~SearchableDropDown() {
    delete m_popup.data();
}

void SearchableDropDown::setHint(const QString& hint) {
    m_hint = hint;
    updateAccessibleText();
    update();
}

void SearchableDropDown::setItems(const QList<Item>& items) {
    // Closed first because the open list is built on the model about to be cleared.
    close();
    m_model->clear();
    for (const Item& item : items) {
        auto* row = new QStandardItem(item.label);
        row->setData(item.searchKeys, SearchKeyFilter::SearchKeysRole);
        row->setEditable(false);
        m_model->appendRow(row);
    }
    m_current = -1;
    updateAccessibleText();
    update();
}

int SearchableDropDown::count() const {
    return m_model->rowCount();
}

void SearchableDropDown::setCurrentIndex(int index) {
    // Out-of-range indices clear the choice: with 3 items, both 3 and -5 give -1.
    m_current = index >= 0 && index < count() ? index : -1;
    updateAccessibleText();
    update();
}

QString SearchableDropDown::currentText() const {
    // m_current is -1 or in range here, since setCurrentIndex checks it and setItems and the
    // initializer set -1.
    return m_current >= 0 ? m_model->item(m_current)->text() : QString();
}

bool SearchableDropDown::isOpen() const {
    return m_popup && m_popup->isVisible();
}

void SearchableDropDown::open() {
    // Refuses while hidden or disabled, the same states in which hideEvent and changeEvent close
    // it.
    if (isOpen() || !isEnabled() || !isVisible())
        return;
    QWidget* host = popupHostOf(this);
    // popupHostOf may give a different host from the one the popup was made for; such a popup is
    // deleted and rebuilt under the new host.
    if (m_popup && m_popup->parentWidget() != host)
        delete m_popup.data();
    if (!m_popup)
        m_popup = new SearchableDropDownPopup(this, host);
    // The repaint lights the border and turns the chevron up.
    m_popup->showFor(m_current);
    update();
}

void SearchableDropDown::close() {
    if (!isOpen())
        return;
    m_popup->hide();
    update();
}

QLineEdit* SearchableDropDown::searchBox() const {
    return isOpen() ? m_popup->search : nullptr;
}

QListView* SearchableDropDown::listView() const {
    return isOpen() ? m_popup->list : nullptr;
}

// Reached from the popup with a source row. The popup is closed and the field focused before the
// index is set, and chosen() comes last, so handlers see the new currentIndex().
void SearchableDropDown::choose(int index) {
    close();
    setFocus(Qt::PopupFocusReason);
    setCurrentIndex(index);
    emit chosen(index);
}

void SearchableDropDown::updateAccessibleText() {
    setAccessibleDescription(m_current >= 0 ? currentText() : m_hint);
}

QSize SearchableDropDown::sizeHint() const {
    return {240, kFieldHeight + kLabelRoom};
}

QSize SearchableDropDown::minimumSizeHint() const {
    return {120, kFieldHeight + kLabelRoom};
}

void SearchableDropDown::paintEvent(QPaintEvent*) {
    using outlined_box::State;
    const AppTheme& theme = darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool active = isEnabled();
    const bool lit = active && (hasFocus() || isOpen());
    const QColor border = outlined_box::paint(
        p, rect(), m_label, lit ? State::focused : (active ? State::idle : State::disabled));
    QColor text = theme.colors.onSurface;
    if (!active)
        text.setAlpha(97);
    const QRectF box = outlined_box::boxOf(rect());

    const QRect inner = box.toRect().adjusted(kPaddingX, 0, -(kPaddingX + kChevronSize + 6), 0);
    const QFont body = theme.text.bodyLarge;
    p.setFont(body);
    QString shown = currentText();
    // With nothing chosen, the hint is drawn in the outline colour instead, which also replaces
    // the disabled alpha.
    if (m_current < 0) {
        shown = m_hint;
        text = theme.colors.outlineVariant;
    }
    p.setPen(text);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(body).elidedText(shown, Qt::ElideRight, inner.width()));
    const QRect arrow(int(box.right()) - kPaddingX - kChevronSize,
                      int(box.center().y()) - kChevronSize / 2, kChevronSize, kChevronSize);
    chevron(isOpen(), active ? theme.colors.onSurface : border).paint(&p, arrow);
}

// Left presses toggle the list; the popup's press filter leaves presses on the field alone, so
// this is where an open list closes from its own field.
void SearchableDropDown::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (isOpen())
        close();
    else
        open();
    event->accept();
}

void SearchableDropDown::keyPressEvent(QKeyEvent* event) {
    // These keys open the list; Tab and every other key go to QWidget and keep their usual
    // meaning.
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_F4:
        open();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SearchableDropDown::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void SearchableDropDown::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void SearchableDropDown::hideEvent(QHideEvent* event) {
    // The popup sits on the host, not in this field, so hiding the field would not hide it; it is
    // closed explicitly.
    close();
    QWidget::hideEvent(event);
}

void SearchableDropDown::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        close();
    QWidget::changeEvent(event);
}
