#include "features/settings/reports_setup/report_form_tab.h"

#include "components/round_button_widget.h"
#include "components/searchable_drop_down.h"
#include "components/text_label.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ReportFormTab::ReportFormTab(QWidget* parent)
    : QWidget(parent) {
    const AppTheme& theme = darkTheme();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the form's fields, which scroll into view; the area itself is no stop.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(m_scroll->verticalScrollBar(), 0, 2);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 0);
    column->setSpacing(15);

    QFont headingFont = theme.text.titleMedium;
    headingFont.setBold(true);
    m_heading = textLabel(QString(), headingFont, theme.colors.onSurface, content);
    column->addWidget(m_heading);
    m_intro = textLabel(QString(), theme.text.bodyMedium, theme.colors.onSurface, content);
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);
    column->addSpacing(10);

    const auto field = [content, column](const QString& label) {
        auto* dropDown = new SearchableDropDown(label, content);
        column->addWidget(dropDown);
        return dropDown;
    };
    m_source = field(tr("Data source"));
    m_board = field(tr("Jira board"));
    m_sprint = field(tr("Sprint"));
    m_tenant = field(tr("Tenant"));
    m_tool = field(tr("Tool"));
    m_filterArea = new QWidget(content);
    m_filterLayout = new QVBoxLayout(m_filterArea);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    m_filterLayout->setSpacing(15);
    column->addWidget(m_filterArea);
    m_filterArea->hide(); // until a tool with filters is chosen
    m_frequency = field(tr("Frequency"));
    column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on; the card shows through
    outer->addWidget(m_scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(30, 15, 30, 30);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new RoundButtonWidget(tr("Cancel"), {}, true, this);
    m_cancel->setFixedWidth(140);
    buttons->addWidget(m_cancel);
    m_submit = new RoundButtonWidget(tr("Add tool"), {}, false, this);
    m_submit->setFixedWidth(220);
    buttons->addWidget(m_submit);
    outer->addLayout(buttons);
}
