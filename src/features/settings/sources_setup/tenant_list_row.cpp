/*
 * Builds one account row: the tenant name, word-wrapped in the stretching part, and a fixed-width
 * Remove button that the removable flag enables or disables.
 */
#include "features/settings/sources_setup/tenant_list_row.h"

#include "components/round_button_widget.h"
#include "components/text_label.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kMargin = 8;
constexpr int kButtonBox = 120;

} // namespace

TenantListRow::TenantListRow(TenantListItem item, bool removable, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item)) {
    const AppTheme& theme = darkTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(16);
    QLabel* name = textLabel(m_item.tenantName, theme.text.bodyLarge, theme.colors.onSurface, this);
    name->setWordWrap(true);
    row->addWidget(name, 1);
    m_remove = new RoundButtonWidget(
        TenantListItem::kRemoveLabel, [this] { m_item.remove(); }, removable, this);
    m_remove->setFixedWidth(kButtonBox);
    // Adds the tenant name, so each row's Remove button has its own accessible name.
    m_remove->setAccessibleName(TenantListItem::kRemoveLabel + QStringLiteral(" ") +
                                m_item.tenantName);
    row->addWidget(m_remove);
    setAccessibleName(m_item.tenantName);
}
