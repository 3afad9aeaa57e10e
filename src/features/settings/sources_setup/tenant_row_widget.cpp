/*
 * Builds one horizontal row for a tenant: a wrapping name, its status badge, the last
 * authorization date and a trash button whose press calls remove() on the list item the row holds.
 * The item is moved into the widget, so the button's lambda works on the row's own member.
 */
#include "features/settings/sources_setup/tenant_row_widget.h"

#include "components/icon_button_widget.h"
#include "components/text_label.h"
#include "features/settings/sources_setup/status_badge_widget.h"
#include "features/settings/sources_setup/status_sentence.h"
#include "features/users/user_icons.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>

TenantRowWidget::TenantRowWidget(const TenantInfo& tenant, TenantListItem item, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item)) {
    const AppTheme& theme = darkTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    QLabel* name = textLabel(m_item.tenantName, theme.text.bodyLarge, theme.colors.onSurface, this);
    name->setWordWrap(true);
    // Stretch factors 4, 2 and 3 split spare width between name, badge and date; the remove button
    // gets none and keeps its own size.
    row->addWidget(name, 4);
    // The badge sits in its own box with a trailing stretch, so it keeps its natural width,
    // left-aligned, inside its share of the row.
    auto* badgeBox = new QWidget(this);
    auto* badgeRow = new QHBoxLayout(badgeBox);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(new StatusBadgeWidget(tenant.status, badgeBox), 0, Qt::AlignLeft);
    badgeRow->addStretch(1);
    row->addWidget(badgeBox, 2);
    QColor faint = theme.colors.onSurface;
    faint.setAlpha(180);
    // Without a last authorization the label is still added, empty, so the date column keeps its
    // place.
    row->addWidget(textLabel(tenant.lastAuth ? formatSourceDate(*tenant.lastAuth) : QString(),
                             theme.text.bodySmall, faint, this),
                   3);
    m_remove = new IconButtonWidget(
        user_icons::trash(20, theme.colors.primary), 20,
        TenantListItem::kRemoveLabel + QLatin1Char(' ') + m_item.tenantName,
        [this] { m_item.remove(); }, this);
    m_remove->setToolTip(TenantListItem::kRemoveLabel);
    row->addWidget(m_remove);
}
