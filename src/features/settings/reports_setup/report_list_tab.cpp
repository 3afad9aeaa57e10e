/*
 * Shows the saved reports: a title line with a refresh button, a stacked body that switches
 * between a progress indicator, the table and an empty message, and a row of test buttons under
 * it. showReports is the entry from outside. It reloads the table model and rebuilds the test
 * buttons only when the revision changes, then picks the body page from the loading flag and the
 * row count. User actions leave through onRefresh, onEdit, onRemove and onTest, and each is called
 * only when it is set.
 */
#include "features/settings/reports_setup/report_list_tab.h"

#include "components/icon_button_widget.h"
#include "components/progress_indicator_widget.h"
#include "components/round_button_widget.h"
#include "components/text_label.h"
#include "features/chat/dashboard/dashboard_icons.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/reports_setup/report_rules.h"
#include "theme/dark_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace report_rules;

namespace {

// The fixed width of each test button.
constexpr int kTestButtonWidth = 180;

} // namespace

ReportListTab::ReportListTab(QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(0);

    // The title in the line's centre, the refresh button at its right end.
    auto* titleLine = new QGridLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    QFont titleFont = theme.text.titleMedium;
    titleFont.setBold(true);
    QLabel* title = textLabel(tr("Your Report(s)"), titleFont, theme.colors.onSurface, this);
    title->setAlignment(Qt::AlignCenter);
    // The title and the button share grid cell 0,0, so the title stays centred on the whole line
    // whatever the button's width.
    titleLine->addWidget(title, 0, 0, Qt::AlignCenter);
    m_refresh = new IconButtonWidget(
        dashboard_icons::refresh(20, theme.colors.onSurface), 20, tr("Refresh"),
        [this] {
            if (onRefresh)
                onRefresh();
        },
        this);
    m_refresh->setToolTip(tr("Refresh"));
    titleLine->addWidget(m_refresh, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(titleLine);
    column->addSpacing(15);

    m_body = new QStackedWidget(this);
    // Page order matters: 0 is waiting, 1 the table and 2 the empty text, as used by showReports
    // and progress().
    auto* waiting = new QWidget(m_body);
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(new ProgressIndicatorWidget(waiting), 0, Qt::AlignCenter);
    m_body->addWidget(waiting);
    m_table = new ReportTableView(m_body);
    m_body->addWidget(m_table);
    m_empty = textLabel(tr("No reports have been created yet."), theme.text.bodyMedium,
                        theme.colors.outlineVariant, m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);
    connect(m_table, &ReportTableView::actionPressed, this,
            [this](int row, ReportRowDelegate::Action action) {
                // The row's Json is built at the moment of the press, from the model's current
                // reports.
                const Json chosen = m_table->rows()->row(row);
                const auto& handler = action == ReportRowDelegate::Action::edit ? onEdit : onRemove;
                if (handler)
                    handler(chosen);
            });

    m_testRow = new QWidget(this);
    m_testLayout = new QHBoxLayout(m_testRow);
    m_testLayout->setContentsMargins(0, 10, 0, 0);
    m_testLayout->setSpacing(8);
    m_testLayout->addStretch(1);
    column->addWidget(m_testRow);
    // Stays hidden until showTestButtons finds at least one report.
    m_testRow->hide();
}

QWidget* ReportListTab::progress() const {
    return m_body->widget(0);
}

QWidget* ReportListTab::shownBody() const {
    return m_body->currentWidget();
}

void ReportListTab::showReports(const SharedReports& reports, const Json& availableTools,
                                quint64 revision, bool loading) {
    m_refresh->setEnabled(!loading);
    // m_shownRevision starts empty, so the first call always loads, even for revision 0.
    if (m_shownRevision != revision) {
        m_shownRevision = revision;
        m_table->rows()->setReports(reports, availableTools);
        showTestButtons(*reports);
    }
    const bool any = m_table->rows()->rowCount() > 0;
    // Loading wins over the rows. For example, with loading false and 0 rows the empty text (page
    // 2) is shown.
    m_body->setCurrentIndex(loading ? 0 : (any ? 1 : 2));
}

void ReportListTab::showTestButtons(const Json& reports) {
    // Stands in for entries that are not objects, so their members are read from an empty object.
    static const Json kNone = Json::object();
    QList<std::pair<QString, qint64>> tests;
    if (reports.is_array()) {
        for (const Json& report : reports) {
            const Json& object = report.is_object() ? report : kNone;
            // The label is "Test " followed by the report's frequency label, and the frequency is
            // 0 when the member is missing.
            tests.append({tr("Test ") + textOr(object, "frequency_label", tr("Report")),
                          integerMember(object, "frequency").value_or(0)});
        }
    }
    // Set before the comparison, so visibility follows the reports even when the buttons are kept.
    m_testRow->setVisible(!tests.isEmpty());
    // The same labels and frequencies in the same order keep the existing buttons.
    if (tests == m_tests)
        return;
    m_tests = tests;
    for (RoundButtonWidget* old : m_testButtons) {
        // A press on one of them may be what led here.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_testButtons.clear();
    for (const auto& [label, frequency] : tests) {
        auto* button = new RoundButtonWidget(
            label,
            [this, frequency = frequency] {
                if (onTest)
                    onTest(frequency);
            },
            true, m_testRow);
        button->setFixedWidth(kTestButtonWidth);
        m_testLayout->addWidget(button);
        m_testButtons.append(button);
    }
}
