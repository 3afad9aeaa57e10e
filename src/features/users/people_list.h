#pragma once

#include "components/row_actions.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

// One row of a people list: a member of the firm or a client.
struct PersonRow {
    enum class Action { edit, mail, remove };
    // What a button is called, as its tooltip reads.
    static QString nameOf(Action action);

    QString id; // the user profile id
    QString title;
    std::optional<QString> subtitle;
    bool bold = false;
    bool admin = false; // shows the "Admin" badge
    QList<Action> actions;
    bool removable = true; // a disabled delete button otherwise
};

// The rows of a people list; painted by PeopleRowDelegate, no widget per row.
class PeopleListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { RowRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<PersonRow> rows);
    const PersonRow& row(int index) const { return m_rows[index]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<PersonRow> m_rows;
};

// Paints a row (bold title, badge, subtitle, trailing buttons), names a button in its tooltip,
// and reports presses on its buttons and on the row itself.
class PeopleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PeopleRowDelegate(bool separators, QObject* parent = nullptr);

    // Where a row's button for the action lies, in the row's rectangle.
    QRect buttonRect(const QRect& row, const PersonRow& person, PersonRow::Action action) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void actionPressed(int row, PersonRow::Action action);
    void rowPressed(int row);

private:
    bool m_separators;
    QModelIndex m_hovered;
};

// A people list: the keyboard runs a row's first action with Enter (or opens it when it has no
// edit button) and its delete with Delete, as the buttons do; the context-menu key or
// Shift+F10 offers every action of the row (the only keyboard path to the mail button).
// Screen readers find each row's buttons as its children.
class PeopleListView : public QListView, public RowActionSource {
    Q_OBJECT

public:
    PeopleListView(bool separators, QWidget* parent = nullptr);

    PeopleListModel* people() const { return m_model; }
    PeopleRowDelegate* rowDelegate() const { return m_delegate; }
    // Presses a row's button as a click on it would.
    void press(int row, PersonRow::Action action);

    QList<RowButton> rowButtons(const QModelIndex& index) const override;
    void pressRowButton(const QModelIndex& index, int button) override;
    QString rowActionName(const QModelIndex& index) const override;
    void activateRow(const QModelIndex& index) override;

signals:
    void actionPressed(int row, PersonRow::Action action);
    void rowPressed(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PeopleListModel* m_model;
    PeopleRowDelegate* m_delegate;
};
