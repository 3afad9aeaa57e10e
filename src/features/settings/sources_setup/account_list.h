#pragma once

#include "components/row_actions.h"
#include "datasources/source_status.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QStyledItemDelegate>

#include <optional>

// One connected account as a row of an account list.
struct AccountRow {
    QString name;
    std::optional<QString> id; // what its removal goes by; without one it cannot be removed
    // Shown on the source page only.
    SourceStatus status = SourceStatus::notConnected;
    std::optional<QDateTime> lastAuth;

    static AccountRow named(QString name, std::optional<QString> id) {
        AccountRow row;
        row.name = std::move(name);
        row.id = std::move(id);
        return row;
    }
};

// How a row is laid out: on the QuickBooks and Xero account pages the name and a "Remove"
// button in a box 120 wide; on the source page the name (4 shares), the status badge (2), the
// last authorization (3) and a delete icon.
enum class AccountRowStyle { accountPage, sourcePage };

// The accounts of a list, painted by AccountRowDelegate: no widget per row.
class AccountListModel : public QAbstractListModel {
    Q_OBJECT

public:
    AccountListModel(AccountRowStyle style, QObject* parent = nullptr);

    void setRows(QList<AccountRow> rows);
    const AccountRow& row(int index) const { return m_rows[index]; }
    AccountRowStyle style() const { return m_style; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    AccountRowStyle m_style;
    QList<AccountRow> m_rows;
};

// Paints a row and reports presses on its remove button. A name cut to its room shows whole
// as a tooltip.
class AccountRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static int rowHeight(AccountRowStyle style);
    // Where the remove button of a row lies, in the row's rectangle.
    static QRect removeRect(const QRect& row, AccountRowStyle style);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void removePressed(int row);
};

// An account list. Delete removes the current row, as its button does; the context-menu key or
// Shift+F10 offers the same. Screen readers find each row's button as its child.
class AccountListView : public QListView, public RowActionSource {
    Q_OBJECT

public:
    explicit AccountListView(AccountRowStyle style, QWidget* parent = nullptr);

    AccountListModel* accounts() const { return m_model; }
    // Where a row's remove button lies, in the viewport.
    QRect removeButtonRect(int row) const;
    // Presses a row's remove button as a click on it would.
    void press(int row);
    // The height that shows every row, but no more than `rows` of them; the list scrolls
    // beyond.
    int heightFor(int rows) const;

    QList<RowButton> rowButtons(const QModelIndex& index) const override;
    void pressRowButton(const QModelIndex& index, int button) override;

signals:
    void removePressed(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AccountListModel* m_model;
    AccountRowDelegate* m_delegate;
};
