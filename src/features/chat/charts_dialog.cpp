/*
 * Shows an answer's charts in an overlay dialog and lets the user pin the chosen one to the
 * dashboard. open finds the overlay host of the context widget and builds nothing for an empty
 * list. The constructor sizes the panel by chart count, adds the searchable selector only when
 * there are several charts, and shows the first chart. Both select and the selector's activation
 * lead to showChart, which swaps the ChartWidget in m_chartHolder. showChart enables the add
 * button only when eventsToPost finds something. addToDashboard passes those events and the user's
 * token to chart_pinning in a detached task, with notices anchored to the window.
 */
#include "features/chat/charts_dialog.h"

#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "components/text_hover_button.h"
#include "core/task_utils.h"
#include "features/chat/chart_pinning.h"
#include "features/chat/charts/chart_widget.h"
#include "features/chat/chat_icons.h"
#include "providers/auth_provider.h"
#include "theme/dark_theme.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Margin on every side of the panel. The constructor adds it twice to each chart area, so 800 x
// 500 becomes a requested size of 816 x 516.
constexpr int kPadding = 8;
const QSize kOneChartArea(800, 500);
const QSize kSeveralChartsArea(900, 520);

// A pill-shaped button in the primary colour on the surface colour; its disabled style greys the
// text and background for when the chosen chart has nothing to post.
QPushButton* dashboardButton(QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* button = new QPushButton(QStringLiteral("Add to dashboard"), parent);
    button->setAccessibleName(button->text());
    button->setIcon(chat_icons::icon(ChatIcon::dashboard, 18, theme.colors.primary));
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme.text.labelLarge);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid transparent; "
                       "border-radius: 20px; padding: 10px 20px 10px 16px; }"
                       "QPushButton:pressed { background: #E4D6FF; }"
                       "QPushButton:disabled { color: rgba(250,250,250,97); "
                       "background: rgba(250,250,250,31); }")
            .arg(theme.colors.primary.name(), theme.colors.surface.name()));
    return button;
}

// A click on the search field opens the list too, as with any searchable drop-down.
class OpenOnClick : public QObject {
public:
    // Parented to the selector, so the filter is deleted along with it.
    explicit OpenOnClick(QComboBox* selector)
        : QObject(selector)
        , m_selector(selector) {}

protected:
    // Only a release that finds the list hidden opens it. The event is never consumed, since the
    // base filter returns false, so the line edit still gets the click.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && !m_selector->view()->isVisible())
            m_selector->showPopup();
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_selector;
};

// Items are added in chart order, so a combo index equals an index into the chart list; select and
// the activated signal rely on this.
QComboBox* makeGraphSelector(const QList<DashboardChartTile>& charts, QWidget* parent) {
    const AppTheme& theme = darkTheme();
    auto* selector = new QComboBox(parent);
    selector->setEditable(true);
    // NoInsert stops typed text from becoming a new item, which would break the match between item
    // and chart indices.
    selector->setInsertPolicy(QComboBox::NoInsert);
    selector->setAccessibleName(QStringLiteral("Select graph"));
    selector->setFont(theme.text.bodyLarge);
    for (const DashboardChartTile& chart : charts)
        selector->addItem(chart.title);
    selector->lineEdit()->setPlaceholderText(QStringLiteral("Select graph"));
    selector->lineEdit()->setAccessibleName(QStringLiteral("Select graph"));
    // The magnifier is a button of the field: it opens the list, as a click in the field does.
    QAction* showList = selector->lineEdit()->addAction(
        chat_icons::icon(ChatIcon::search, 20, theme.colors.onInverseSurface),
        QLineEdit::LeadingPosition);
    showList->setText(QStringLiteral("Show graphs"));
    QObject::connect(showList, &QAction::triggered, selector, &QComboBox::showPopup);
    // Typing narrows the list to the titles that contain the text.
    auto* completer = new QCompleter(selector->model(), selector);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Case-insensitive contains matching means typing "sal" finds "Monthly Sales"; PopupCompletion
    // shows the matches in their own list under the field.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    selector->setCompleter(completer);
    // The filter sits on the line edit because an editable combo's clicks land there.
    selector->lineEdit()->installEventFilter(new OpenOnClick(selector));
    // The menu and the filtered list look alike: roomy rows on the dimmed surface. A styled
    // delegate is what makes the rows take the height and padding.
    const QString menu =
        QStringLiteral("QAbstractItemView { background: %1; color: %2; border: 1px solid %3; "
                       "outline: none; }"
                       "QAbstractItemView::item { min-height: 40px; padding-left: 12px; "
                       "border: none; }"
                       "QAbstractItemView::item:hover { background: rgba(250,250,250,20); }"
                       "QAbstractItemView::item:selected { background: %4; color: %2; }")
            .arg(theme.colors.surfaceDim.name(), theme.colors.onInverseSurface.name(),
                 theme.colors.outlineVariant.name(), theme.colors.primary.name());
    selector->setItemDelegate(new QStyledItemDelegate(selector));
    // The completer's popup is a separate view from the combo's own list, so it needs its own
    // delegate, font and stylesheet to match.
    completer->popup()->setItemDelegate(new QStyledItemDelegate(completer->popup()));
    completer->popup()->setFont(theme.text.bodyLarge);
    completer->popup()->setStyleSheet(menu);
    // The menu rules are appended so the combo's own drop-down view gets them as well.
    selector->setStyleSheet(
        QStringLiteral("QComboBox { border: 1px solid %1; border-radius: 4px; padding: 8px 10px; "
                       "color: %2; background: transparent; }"
                       "QComboBox:focus { border: 2px solid %3; }")
            .arg(theme.colors.outlineVariant.name(), theme.colors.onInverseSurface.name(),
                 theme.colors.primary.name()) +
        menu);
    return selector;
}

} // namespace

// Returns null and creates nothing when the context has no overlay host or there are no charts.
// Otherwise m_layer keeps the layer the host returns, which Close dismisses.
ChartsDialog* ChartsDialog::open(QWidget* context, QList<DashboardChartTile> charts,
                                 QStringList chartEvents, AuthProvider& auth) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host || charts.isEmpty())
        return nullptr;
    auto* dialog = new ChartsDialog(std::move(charts), std::move(chartEvents), auth);
    dialog->m_layer = host->open(dialog, OverlayOptions{});
    return dialog;
}

// One chart gets 800 x 500 of chart area and several get 900 x 520, leaving room for the selector;
// with the padding the panel asks for 816 x 516 or 916 x 536.
ChartsDialog::ChartsDialog(QList<DashboardChartTile> charts, QStringList chartEvents,
                           AuthProvider& auth)
    : ChartDialogPanel((charts.size() == 1 ? kOneChartArea : kSeveralChartsArea) +
                       QSize(2 * kPadding, 2 * kPadding))
    , m_charts(std::move(charts))
    , m_chartEvents(std::move(chartEvents))
    , m_auth(auth) {
    setObjectName(QStringLiteral("chartsDialog"));
    setAccessibleName(m_charts.size() == 1 ? QStringLiteral("Graph") : QStringLiteral("Graphs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(0);

    // With a single chart, m_selector and m_selectorLabel stay null; resizeEvent and select both
    // check for that.
    if (m_charts.size() > 1) {
        auto* top = new QVBoxLayout;
        top->setContentsMargins(12, 12, 12, 0);
        top->setSpacing(0);
        m_selector = makeGraphSelector(m_charts, this);
        m_selector->setCurrentIndex(m_selected);
        // activated is emitted on a user's choice, not on setCurrentIndex, so choosing from the
        // list drives select.
        connect(m_selector, &QComboBox::activated, this, &ChartsDialog::select);
        top->addWidget(m_selector);
        // Parented to the dialog but kept out of every layout, so resizeEvent places it by hand.
        m_selectorLabel = new QLabel(QStringLiteral("Select graph"), this);
        m_selectorLabel->setFont(darkTheme().text.bodySmall);
        m_selectorLabel->setStyleSheet(
            QStringLiteral("color: %1; background: %2; padding: 0 4px;")
                .arg(darkTheme().colors.tertiary.name(), darkTheme().colors.secondary.name()));
        layout->addLayout(top);
        layout->addSpacing(8);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                                   .arg(darkTheme().colors.outlineVariant.name()));
        layout->addWidget(divider);
        layout->addSpacing(8);
    }

    m_chartHolder = new QVBoxLayout;
    m_chartHolder->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_chartHolder, 1);
    layout->addSpacing(12);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_addButton = dashboardButton(this);
    connect(m_addButton, &QPushButton::clicked, this, &ChartsDialog::addToDashboard);
    row->addWidget(m_addButton);
    row->addStretch(1);
    m_closeButton = new TextHoverButton(
        QStringLiteral("Close"),
        [this] {
            // m_layer is a QPointer and is null once the layer is gone, so a late click does
            // nothing.
            if (m_layer)
                m_layer->dismiss();
        },
        this);
    row->addWidget(m_closeButton);
    layout->addLayout(row);
    // Must run after m_addButton exists, because showChart enables or disables it.
    showChart();
}

void ChartsDialog::resizeEvent(QResizeEvent* event) {
    ChartDialogPanel::resizeEvent(event);
    if (!m_selectorLabel)
        return;
    // Like an outlined field's floating label: in a gap of the top border.
    layout()->activate();
    m_selectorLabel->adjustSize();
    const QPoint corner = m_selector->geometry().topLeft();
    // The label sits 10 px in from the selector's left edge and is centred on its top border; its
    // background colour then cuts a gap in the outline.
    m_selectorLabel->move(corner.x() + 10, corner.y() - m_selectorLabel->height() / 2);
    m_selectorLabel->raise();
}

void ChartsDialog::select(int index) {
    if (index < 0 || index >= m_charts.size())
        return; // a cleared choice keeps the chart shown
    m_selected = index;
    // Updates the combo when select is called from code, with its signals blocked so the change
    // emits nothing.
    if (m_selector && m_selector->currentIndex() != index) {
        const QSignalBlocker blocker(m_selector);
        m_selector->setCurrentIndex(index);
    }
    showChart();
}

void ChartsDialog::showChart() {
    // The old chart leaves the layout and is hidden at once, so it never shows next to the new one
    // before deleteLater removes it.
    if (m_chart) {
        m_chartHolder->removeWidget(m_chart);
        m_chart->hide();
        m_chart->deleteLater();
    }
    // Built from the selected tile, with no remove callback and no drag handle.
    m_chart = new ChartWidget(m_charts[m_selected], {}, false, this);
    m_chartHolder->addWidget(m_chart);
    if (isVisible())
        m_chart->show(); // at once, not on the next turn of the event loop
    // Checked on every change of chart, since with several charts only some may map to an event.
    m_addButton->setEnabled(!eventsToPost().isEmpty());
}

// With one chart every event is posted as given. With several, eventForChart maps the selected
// index to an event index, and no match gives an empty list.
QStringList ChartsDialog::eventsToPost() const {
    if (m_charts.size() == 1)
        return m_chartEvents;
    const std::optional<int> event = chart_pinning::eventForChart(m_chartEvents, m_selected);
    return event ? QStringList{m_chartEvents[*event]} : QStringList{};
}

void ChartsDialog::addToDashboard() {
    const QStringList events = eventsToPost();
    if (events.isEmpty())
        return;
    // The popups stand over the window, so they still show if this dialog is closed meanwhile.
    const QPointer<QWidget> context(window());
    // Captures the window through a QPointer rather than this, so notices still have a parent
    // after the dialog closes; if the window is gone, the notice is dropped.
    const auto showNotice = [context](const QString& message, const QString& title) {
        if (context)
            startDetached(CustomPopupDialog::show(context, message, title), "Dashboard popup");
    };
    // Started detached, so the request carries on after this method returns, even if the dialog is
    // closed.
    startDetached(chart_pinning::addToDashboard(m_auth.jwtToken(), events, showNotice),
                  "Adding a chart to the dashboard");
}
