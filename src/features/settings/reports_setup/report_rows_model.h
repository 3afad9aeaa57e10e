#pragma once

#include "components/row_actions.h"
#include "core/json.h"
#include "features/settings/reports_setup/report_rules.h"
#include "features/settings/reports_setup/report_text_measure.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>
#include <optional>
#include <utility>

// The reports as the page holds them, shared with the list that shows them.
using SharedReports = std::shared_ptr<const Json>;

// The report list: one row per tool of every report, with the six columns Source, Tool,
// Org/Company, Filters, Freq and the row's two buttons. Painted by delegates, no widget per row.
// Each column is as wide as its texts; only the filter summary is ever cut. The rows are read
// from the reports where they stand; a row's own copy is made only when one is asked for (to edit
// or remove it).
class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { source, tool, tenant, filters, frequency, actions, kColumns };

    using QAbstractTableModel::QAbstractTableModel;

    void setReports(SharedReports reports, const Json& availableTools);
    // The report tool row (report_rules::reportRow) at the index.
    Json row(int index) const;
    // The text the row's cell shows (none for the buttons' cell).
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Json& reportOf(int index) const;
    const Json& toolOf(int index) const;

    SharedReports m_reports = std::make_shared<const Json>(Json::array());
    QList<report_rules::RowPlace> m_places;
    QStringList m_summaries;
};

// Draws the filter summary in at most two lines and the edit and remove buttons, and reports
// presses on the buttons.
class ReportRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Action { edit, remove };
    using QStyledItemDelegate::QStyledItemDelegate;

    // What the button's tooltip reads.
    static QString nameOf(Action action);
    // Where the button's icon lies in the actions cell (the cell less its gap).
    static QRect buttonRect(const QRect& cell, Action action);
    // Where a click presses the button, in the actions cell's whole rectangle.
    static QRect hitRect(const QRect& cell, Action action);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void actionPressed(int row, ReportRowDelegate::Action action);
};

// The report list. Enter edits the current row and Delete removes it, as its buttons do; the
// context-menu key or Shift+F10 offers both. Screen readers find the two buttons as children of
// the row's last cell.
class ReportTableView : public QTableView, public RowActionSource {
    Q_OBJECT

public:
    explicit ReportTableView(QWidget* parent = nullptr);
    ReportRowsModel* rows() const { return m_model; }
    // Presses a row's button as a click on it would.
    void press(int row, ReportRowDelegate::Action action);

    QList<RowButton> rowButtons(const QModelIndex& index) const override;
    void pressRowButton(const QModelIndex& index, int button) override;

signals:
    void actionPressed(int row, ReportRowDelegate::Action action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives each column the width of its texts and every row the height of the most wrapped
    // one, from the texts as measured when the rows came.
    void fitColumns();

    ReportRowsModel* m_model;
    ReportRowDelegate* m_delegate;
    ReportTextMeasure m_measure;
    // The text widths of the tool and the company that the rows' heights were fitted to.
    std::optional<std::pair<int, int>> m_rowsFittedTo;
};
