/*
 * Shows the report rows as a table of one row per tool of each report. ReportRowsModel flattens
 * the shared reports through the positions from reportRowPlaces and works out each row's filter
 * summary once, on reset. ReportRowDelegate paints the cells: it wraps tool and tenant text by
 * word, cuts the summary to two lines, and turns clicks and tooltips in the actions cell into the
 * edit and remove buttons. ReportTableView owns both and measures the texts again after every
 * model reset. Its fitColumns, run on reset and on resize, sets the column widths and row heights.
 * Presses from the mouse, the keyboard or rowButtons all end in actionPressed with a row inside
 * the model.
 */
#include "features/settings/reports_setup/report_rows_model.h"

#include "core/plain_tool_tip.h"
#include "features/settings/reports_setup/report_columns.h"
#include "features/settings/reports_setup/report_rules.h"
#include "features/users/user_icons.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

using report_rules::textOr;

namespace {

constexpr int kIconSize = 20;
// Kept free at the right of every cell. paint, sizeHint, hitRect and fitColumns all subtract or
// add it, so they must agree on it.
constexpr int kGap = 16; // between the columns
constexpr int kRowHeight = 52;
// Added above and below the lines when a row's height is worked out from its wrapped lines.
constexpr int kRowPadding = 8; // above and below a cell's lines

// The text in lines of the width; with a limit, the last line is cut with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, int width, int limit = -1) {
    // Lines are laid out one at a time until the layout runs out or the limit is reached; a
    // negative limit means no limit.
    QTextLayout layout(text, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    QStringList lines;
    while (limit < 0 || lines.size() < limit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Trimmed so the space at a break does not start or end a line.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        if (lines.size() == limit && line.textStart() + line.textLength() < text.size())
            lines.last() =
                QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

// The summary in at most two lines, the last cut with an ellipsis; the tool and the company in
// as many as their words need, broken as the list counted them.
QStringList cellLines(int column, const QString& text, const QFont& font, int width) {
    // The summary is wrapped by QTextLayout at no more than kFiltersMaximum wide, while the tool
    // and company are broken by words measured one by one.
    if (column == ReportRowsModel::filters)
        return wrappedLines(text, font, std::min(report_columns::kFiltersMaximum, width), 2);
    const QFontMetrics metrics(font);
    const QList<QStringView> words = ReportTextMeasure::wordsOf(text);
    std::vector<int> widths;
    widths.reserve(std::size_t(words.size()));
    for (QStringView word : words)
        widths.push_back(metrics.horizontalAdvance(word.toString()));
    // starts holds the first word index of each line, from the word widths, the width of a space
    // and the cell width.
    const std::vector<int> starts =
        report_columns::lineStarts(widths, metrics.horizontalAdvance(QLatin1Char(' ')), width);
    QStringList lines;
    for (std::size_t line = 0; line < starts.size(); ++line) {
        // A line runs up to the next line's start, and the last line runs to the word count. For
        // example, starts {0,2} with 3 words gives words 0 to 1, then word 2.
        const int end = line + 1 < starts.size() ? starts[line + 1] : int(words.size());
        QStringList joined;
        for (int word = starts[line]; word < end; ++word)
            joined.append(words[word].toString());
        lines.append(joined.join(QLatin1Char(' ')));
    }
    return lines;
}

} // namespace

void ReportRowsModel::setReports(SharedReports reports, const Json& availableTools) {
    // The reset brackets every change below, so views never read places and summaries out of step.
    beginResetModel();
    // A null pointer becomes an empty array, so m_reports is never null and reportOf can
    // dereference it.
    m_reports = reports ? std::move(reports) : std::make_shared<const Json>(Json::array());
    m_places = report_rules::reportRowPlaces(*m_reports);
    m_summaries.clear();
    m_summaries.reserve(m_places.size());
    // A row's summary reads only its tool entry's own members.
    for (int index = 0; index < m_places.size(); ++index)
        m_summaries.append(report_rules::filterSummary(toolOf(index), availableTools));
    endResetModel();
}

const Json& ReportRowsModel::reportOf(int index) const {
    // Not bounds-checked; callers pass an index below m_places.size(), as data does.
    return (*m_reports)[size_t(m_places[index].report)];
}

const Json& ReportRowsModel::toolOf(int index) const {
    return reportOf(index).at("tools")[size_t(m_places[index].tool)];
}

// Builds a fresh Json from the report and its tool on each call.
Json ReportRowsModel::row(int index) const {
    return report_rules::reportRow(reportOf(index), toolOf(index));
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_places.size());
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(kColumns);
}

QString ReportRowsModel::text(int index, int column) const {
    const Json& row = toolOf(index);
    switch (column) {
    case Column::source:
        // Falls back from the display name to the raw name, then to "-".
        return textOr(row, "datasource_display", textOr(row, "datasource", "-"));
    case Column::tool:
        return textOr(row, "tool_display", textOr(row, "tool_name", "-"));
    case Column::tenant:
        return textOr(row, "tenant_name", QStringLiteral("\u2014"));
    case Column::filters:
        return m_summaries[index];
    case Column::frequency:
        return textOr(reportOf(index), "frequency_label", "-");
    default:
        return {};
    }
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const {
    // Rows past the current places give an empty value.
    if (!index.isValid() || index.row() >= m_places.size())
        return {};
    // The summary, which may be cut, carries its whole text as a tooltip, shown as text.
    if (role == Qt::ToolTipRole)
        return index.column() == Column::filters
                   ? QVariant(plainToolTip(text(index.row(), index.column())))
                   : QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // The buttons' cell has its two buttons as accessible children.
        if (index.column() == Column::actions)
            return role == Qt::AccessibleTextRole ? QVariant(tr("Actions")) : QVariant();
        return text(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        // The order must follow the Column enum; the last, empty heading is the actions column's.
        static const char* const headings[] = {"Source",  "Tool", "Org/Company",
                                               "Filters", "Freq", ""};
        // Sections outside the columns get an empty heading.
        return section >= 0 && section < kColumns ? tr(headings[section]) : QString();
    }
    if (role == Qt::AccessibleTextRole && section == Column::actions)
        return tr("Actions");
    if (role == Qt::FontRole) {
        QFont font = darkTheme().text.bodyMedium;
        font.setBold(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QString ReportRowDelegate::nameOf(Action action) {
    return action == Action::edit ? tr("Edit tool") : tr("Remove tool");
}

QRect ReportRowDelegate::hitRect(const QRect& cell, Action action) {
    // Cuts off the same gap as paint, then grows the icon rect by 4 px on every side. A 20 px icon
    // at left 100 becomes a hit area from 96 to 123.
    return buttonRect(cell.adjusted(0, 0, -kGap, 0), action).adjusted(-4, -4, 4, 4);
}

QRect ReportRowDelegate::buttonRect(const QRect& cell, Action action) {
    // Centred vertically; remove sits 12 px after edit's 20 px, so it starts 32 px from the cell's
    // left.
    const int top = cell.center().y() - kIconSize / 2;
    const int left = cell.left() + (action == Action::edit ? 0 : kIconSize + 12);
    return {left, top, kIconSize, kIconSize};
}

void ReportRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const AppTheme& theme = darkTheme();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The keyboard's current row.
    if (option.state & QStyle::State_Selected) {
        // A faint fill, alpha 14 of the text colour, over the whole selected cell.
        QColor back = theme.colors.onSurface;
        back.setAlpha(14);
        p->fillRect(option.rect, back);
    }
    // Text and icons stay out of the gap at the cell's right.
    const QRect cell = option.rect.adjusted(0, 0, -kGap, 0);
    if (index.column() == ReportRowsModel::actions) {
        user_icons::pencil(kIconSize, theme.colors.onSurface)
            .paint(p, buttonRect(cell, Action::edit));
        user_icons::trash(kIconSize, theme.colors.error).paint(p, buttonRect(cell, Action::remove));
    } else {
        const QFont font = theme.text.bodyMedium;
        p->setFont(font);
        p->setPen(theme.colors.onSurface);
        const QString text = index.data().toString();
        const int column = index.column();
        if (column == ReportRowsModel::filters || column == ReportRowsModel::tool ||
            column == ReportRowsModel::tenant) {
            const QStringList lines = cellLines(column, text, font, cell.width());
            const int lineHeight = QFontMetrics(font).height();
            // The block of lines is centred on the cell. For example, 2 lines of 16 px with the
            // centre at 40 start at y 24, then 40.
            int y = cell.center().y() - int(lines.size()) * lineHeight / 2;
            for (const QString& line : lines) {
                p->drawText(QRect(cell.left(), y, cell.width(), lineHeight),
                            Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lineHeight;
            }
        } else {
            // Every other column takes one line, elided to the cell's width.
            p->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width()));
        }
    }
    QColor line = theme.colors.outlineVariant;
    line.setAlpha(60);
    p->setPen(line);
    // The separator is drawn across the full rect, gap included, so the rows' lines join up.
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
}

QSize ReportRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QFont font = darkTheme().text.bodyMedium;
    // Measured on the unwrapped text; the view sets its own widths and heights in fitColumns.
    int width = QFontMetrics(font).horizontalAdvance(index.data().toString());
    if (index.column() == ReportRowsModel::filters)
        width = std::min(width, report_columns::kFiltersMaximum);
    if (index.column() == ReportRowsModel::actions)
        width = 2 * kIconSize + 12;
    (void)option;
    // Width plus the gap and 2 px, matching fitColumns' needs.
    return {width + kGap + 2, kRowHeight};
}

bool ReportRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only left-button releases in the actions column are taken; every other event goes to the
    // base class.
    if (event->type() != QEvent::MouseButtonRelease || index.column() != ReportRowsModel::actions)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    for (Action action : {Action::edit, Action::remove}) {
        // A release between or beside the two hit areas falls through to false and presses
        // nothing.
        if (hitRect(option.rect, action).contains(mouse->position().toPoint())) {
            emit actionPressed(index.row(), action);
            return true;
        }
    }
    return false;
}

bool ReportRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    // In the actions column the tooltip event is always taken: over a button it shows that
    // button's name, and elsewhere any tooltip is hidden.
    if (event->type() == QEvent::ToolTip && index.column() == ReportRowsModel::actions) {
        for (Action action : {Action::edit, Action::remove}) {
            if (hitRect(option.rect, action).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), nameOf(action), view);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

ReportTableView::ReportTableView(QWidget* parent)
    : QTableView(parent)
    , m_model(new ReportRowsModel(this))
    , m_delegate(new ReportRowDelegate(this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setAccessibleName(tr("Your Report(s)"));
    setShowGrid(false);
    // Off because the delegate wraps the tool, tenant and summary itself.
    setWordWrap(false);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Only when the texts cannot fit even wrapped does the list scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Room for two lines, as a summary takes at most.
    verticalHeader()->setDefaultSectionSize(std::max(
        kRowHeight, 2 * QFontMetrics(darkTheme().text.bodyMedium).height() + 2 * kRowPadding));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    header->setHighlightSections(false);
    // The widths follow the texts (fitColumns), not the header's own rules.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(0);
    QPalette palette = this->palette();
    const AppTheme& theme = darkTheme();
    palette.setColor(QPalette::Base, theme.colors.surface);
    palette.setColor(QPalette::Window, theme.colors.surface);
    palette.setColor(QPalette::Button, theme.colors.surface);
    palette.setColor(QPalette::Text, theme.colors.onSurface);
    palette.setColor(QPalette::ButtonText, theme.colors.onSurface);
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    setPalette(palette);
    header->setPalette(palette);
    // The headings keep the columns' gap of 16 to their right, like the cells.
    QColor rule = theme.colors.outlineVariant;
    rule.setAlpha(90);
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: %2; "
                                         "border: none; border-bottom: 1px solid %3; "
                                         "padding: 6px 16px 6px 0; font-weight: bold; }")
                              .arg(theme.colors.surface.name(), theme.colors.onSurface.name(),
                                   rule.name(QColor::HexArgb)));
    viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(verticalScrollBar(), 0, 2);
    connect(m_delegate, &ReportRowDelegate::actionPressed, this, &ReportTableView::actionPressed);
    // Each reset measures the new texts and forgets the fitted widths, so row heights are worked
    // out again even when the columns keep their widths.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_measure.measure(*m_model, darkTheme().text.bodyMedium);
        m_rowsFittedTo.reset();
        fitColumns();
    });
    row_actions::install(this);
}

QList<RowButton> ReportTableView::rowButtons(const QModelIndex& index) const {
    if (!index.isValid() || index.column() != ReportRowsModel::actions)
        return {};
    // Uses the delegate's hitRect on the cell's visual rect, so these areas match the ones clicks
    // are tested against.
    const QRect cell = visualRect(index);
    using Action = ReportRowDelegate::Action;
    return {{ReportRowDelegate::nameOf(Action::edit),
             ReportRowDelegate::hitRect(cell, Action::edit), true, QStringLiteral("Return")},
            {ReportRowDelegate::nameOf(Action::remove),
             ReportRowDelegate::hitRect(cell, Action::remove), true, QStringLiteral("Delete")}};
}

void ReportTableView::pressRowButton(const QModelIndex& index, int button) {
    // Button 0 is edit and 1 is remove, in rowButtons' order; any other number does nothing.
    if (index.isValid() && (button == 0 || button == 1))
        press(index.row(),
              button == 0 ? ReportRowDelegate::Action::edit : ReportRowDelegate::Action::remove);
}

void ReportTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Runs after the base resize, so the viewport width used in fitColumns is the new one.
    fitColumns();
}

void ReportTableView::fitColumns() {
    using report_columns::kCount;
    using Column = ReportRowsModel::Column;
    const QFontMetrics cells(darkTheme().text.bodyMedium);
    const report_columns::Widths& widest = m_measure.widest();
    report_columns::Needs needs;
    for (int column = 0; column < kCount; ++column) {
        const auto at = std::size_t(column);
        int natural = widest[at];
        int least = natural;
        // Tool and tenant can shrink to their widest word, the summary to nothing with its natural
        // width capped, and actions keep a fixed 52 px for two icons and their spacing.
        if (column == Column::tool || column == Column::tenant) {
            least = m_measure.widestWord()[at];
        } else if (column == Column::filters) {
            natural = std::min(natural, report_columns::kFiltersMaximum);
            least = 0;
        } else if (column == Column::actions) {
            natural = least = 2 * kIconSize + 12;
        }
        // The gap, and a pixel either side for the text's rounding; never narrower than the
        // header's own measure of its heading.
        const int heading = horizontalHeader()->sectionSizeHint(column);
        // For actions, 52 + 16 + 2 = 70, unless the header's hint for the heading is wider.
        needs.natural[at] = std::max(heading, natural + kGap + 2);
        needs.least[at] = std::max(heading, least + kGap + 2);
    }
    // report_columns::fit shares the viewport width out from these needs.
    const report_columns::Widths widths = report_columns::fit(needs, viewport()->width());
    for (int column = 0; column < kCount; ++column)
        horizontalHeader()->resizeSection(column, widths[std::size_t(column)]);
    // Each row as high as its most wrapped cell; a summary takes at most two lines, which every
    // row has room for.
    const auto textWidth = [&widths](int column) {
        // The text width is the section minus the gap, the same width paint wraps to.
        return widths[std::size_t(column)] - kGap;
    };
    const int lineHeight = cells.height();
    // The rows' lines change only with the widths of the columns that wrap.
    const std::pair wrapping(textWidth(Column::tool), textWidth(Column::tenant));
    // Heights are recomputed only when the tool or tenant text width changes, or after a reset has
    // cleared m_rowsFittedTo.
    if (m_rowsFittedTo == wrapping)
        return;
    m_rowsFittedTo = wrapping;
    const std::vector<int> lines = m_measure.rowLines(wrapping.first, wrapping.second);
    QHeaderView* rowsHeader = verticalHeader();
    // The header lays itself out once for the lot, not once for each row it resizes.
    rowsHeader->setUpdatesEnabled(false);
    for (int row = 0; row < int(lines.size()); ++row) {
        // For example, 3 lines of 17 px need 3*17+16 = 67, which beats the 52 px default.
        const int height = std::max(rowsHeader->defaultSectionSize(),
                                    lines[std::size_t(row)] * lineHeight + 2 * kRowPadding);
        // Rows already at the right height are not resized.
        if (rowHeight(row) != height)
            setRowHeight(row, height);
    }
    rowsHeader->setUpdatesEnabled(true);
}

// Enter edits the current row and Delete removes it, as its buttons do.
void ReportTableView::keyPressEvent(QKeyEvent* event) {
    // With no current index the row is -1, so the keys fall through to the base class.
    const int row = currentIndex().row();
    if (row >= 0 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        press(row, ReportRowDelegate::Action::edit);
        return;
    }
    if (row >= 0 && event->key() == Qt::Key_Delete) {
        press(row, ReportRowDelegate::Action::remove);
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportTableView::press(int row, ReportRowDelegate::Action action) {
    // Rows outside the model are dropped, so actionPressed always names a row that exists.
    if (row >= 0 && row < m_model->rowCount())
        emit actionPressed(row, action);
}
