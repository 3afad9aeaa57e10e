/*
 * Builds the accounts card of a source with several accounts and switches among its three
 * contents. The page feeds it tenants through setTenants, which rebuilds the list rows, and calls
 * showState to pick what shows. The card reports presses of the add button and of each row's
 * remove button through its own signals.
 */
#include "features/settings/sources_setup/source_accounts_card.h"

#include "components/progress_indicator_widget.h"
#include "components/round_button_widget.h"
#include "components/text_label.h"
#include "features/settings/sources_setup/account_list.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The rows the card shows before its list scrolls.
constexpr int kShownAccounts = 6;

// The theme's text colour at alpha 180 of 255, used for the secondary line.
QColor faint() {
    QColor colour = darkTheme().colors.onSurface;
    colour.setAlpha(180);
    return colour;
}

} // namespace

SourceAccountsCard::SourceAccountsCard(const QString& title, QWidget* parent)
    : SettingsCardWidget(title, parent) {
    const AppTheme& theme = darkTheme();
    m_add = new RoundButtonWidget(
        QStringLiteral("Add account"), [this] { emit addPressed(); }, true, this);
    m_add->setFixedWidth(160);
    setTrailing(m_add);

    m_loading = new QWidget(this);
    auto* loading = new QVBoxLayout(m_loading);
    loading->setContentsMargins(0, 24, 0, 24);
    loading->addWidget(new ProgressIndicatorWidget(m_loading), 0, Qt::AlignHCenter);
    content()->addWidget(m_loading);

    m_none = new QWidget(this);
    auto* none = new QVBoxLayout(m_none);
    none->setContentsMargins(0, 18, 0, 18);
    none->setSpacing(8);
    none->addWidget(textLabel(QStringLiteral("No accounts connected yet"), theme.text.titleMedium,
                              theme.colors.onSurface, m_none));
    none->addWidget(textLabel(QStringLiteral("Connect your first account to get started."),
                              theme.text.bodyMedium, faint(), m_none));
    content()->addWidget(m_none);

    m_list = new AccountListView(AccountRowStyle::sourcePage, this);
    m_list->setAccessibleName(title);
    // Maps a row's remove press to its account; rows without an id emit nothing.
    connect(m_list, &AccountListView::removePressed, this, [this](int row) {
        const AccountRow& account = m_list->accounts()->row(row);
        if (account.id)
            emit removePressed(*account.id, account.name);
    });
    content()->addWidget(m_list);
}

void SourceAccountsCard::setTenants(const QList<TenantInfo>& tenants) {
    QList<AccountRow> rows;
    rows.reserve(tenants.size());
    for (const TenantInfo& tenant : tenants)
        rows.append({tenant.name,
                     tenant.id.isEmpty() ? std::nullopt : std::optional<QString>(tenant.id),
                     tenant.status, tenant.lastAuth});
    m_list->accounts()->setRows(std::move(rows));
    // The card grows with its list up to a screenful of rows; a longer list scrolls inside it.
    m_list->setFixedHeight(m_list->heightFor(kShownAccounts));
}

void SourceAccountsCard::showState(bool loading, bool empty) {
    // While loading, only the spinner shows and the add button hides. When not loading and empty,
    // the note shows with "Add account". Otherwise the list shows with "+ Add account".
    const bool none = !loading && empty;
    m_add->setVisible(!loading);
    m_add->setLabel(none ? QStringLiteral("Add account") : QStringLiteral("+ Add account"));
    m_loading->setVisible(loading);
    m_none->setVisible(none);
    m_list->setVisible(!loading && !none);
}
