/*
 * Dialog that invites a client by name and e-mail with one or more tenancies from a single
 * accounting source. When both Xero and QuickBooks are available a drop-down picks the source and
 * chooseSource refills the list; otherwise the source is fixed at construction. Tenancies sit in a
 * QStandardItemModel seen through a name filter, and m_ticked records their ids in tick order from
 * the model's itemChanged signal. submit checks the form, source and ticks, sends the invitation,
 * and on success closes and shows a notice over the screen below.
 */
#include "features/users/add_client_dialog.h"

#include "components/custom_popup_dialog.h"
#include "components/drop_down_field.h"
#include "components/form_text_input_widget.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/tick_list_view.h"
#include "components/titled_widget.h"
#include "core/app_clients.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/members.h"
#include "features/users/person_fields.h"
#include "features/users/tenant_entries.h"
#include "providers/auth_provider.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 400;
constexpr int kInviteWidth = 110;
constexpr int kListMaxHeight = 180;
constexpr int kRowHeight = 36;
// Item data role holding a tenancy's id; the display role holds its name.
constexpr int kIdRole = Qt::UserRole + 1;

QLabel* sectionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(darkTheme().text.bodyMedium);
    return label;
}

// Matches the lower-cased name against the lower-cased search text, untrimmed.
class TenantFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setSearch(const QString& text) {
        m_search = text.toLower();
        // Reruns filterAcceptsRow for every source row, so the list follows each keystroke.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (m_search.isEmpty())
            return true;
        // Only the display text of column 0 is searched.
        const QString name = sourceModel()->index(row, 0, parent).data().toString();
        return name.toLower().contains(m_search);
    }

private:
    QString m_search;
};

} // namespace

QCoro::Task<bool> AddClientDialog::ask(QWidget* context, AuthProvider& auth,
                                       ClientSources sources) {
    auto* dialog = new AddClientDialog(auth, std::move(sources));
    co_return co_await askDialog(dialog, context, dialog->m_succeeded,
                                 dialog->m_firstName->lineEdit());
}

AddClientDialog::AddClientDialog(AuthProvider& auth, ClientSources sources, QWidget* parent)
    : AlertDialog(QStringLiteral("Add New Client"), kContentWidth, parent)
    , m_auth(auth)
    , m_sources(std::move(sources)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const PersonFields person = PersonFields::addTo(column, body(), m_form, false);
    m_firstName = person.firstName;
    m_lastName = person.lastName;
    m_email = person.email;

    // With both sources m_keyword stays empty until a choice is made, so fillTenants hides the
    // tenancy section. Otherwise the keyword is fixed: xero when hasXero is set, else quickbooks,
    // which is also picked when neither flag is set.
    if (m_sources.hasXero && m_sources.hasQB) {
        m_source = new DropDownField(QStringLiteral("Select datasource"),
                                     {{QStringLiteral("Xero"), QStringLiteral("xero")},
                                      {QStringLiteral("QuickBooks"), QStringLiteral("quickbooks")}},
                                     body());
        m_form.add(m_source);
        column->addWidget(new TitledWidget(QStringLiteral("Datasource"), m_source, body()));
        connect(m_source, &DropDownField::chosen, this, &AddClientDialog::chooseSource);
    } else {
        m_keyword = m_sources.hasXero ? QStringLiteral("xero") : QStringLiteral("quickbooks");
        m_fixedSource = sectionLabel(
            QStringLiteral("Datasource: ") + tenant_entries::sourceName(*m_keyword), body());
        column->addWidget(m_fixedSource);
    }

    m_tenancySection = new QWidget(body());
    auto* tenancy = new QVBoxLayout(m_tenancySection);
    tenancy->setContentsMargins(0, 0, 0, 0);
    tenancy->setSpacing(8);
    tenancy->addWidget(sectionLabel(QStringLiteral("Tenancies"), m_tenancySection));
    m_noTenants =
        sectionLabel(QStringLiteral("No tenancies found for this datasource."), m_tenancySection);
    tenancy->addWidget(m_noTenants);
    m_search = new QLineEdit(m_tenancySection);
    m_search->setPlaceholderText(QStringLiteral("Search tenancies..."));
    m_search->setAccessibleName(QStringLiteral("Search tenancies..."));
    m_search->setFont(theme.text.bodyMedium);
    m_search->addAction(app_icons::icon(AppIcon::search, 18, theme.colors.onSurfaceVariant, 2),
                        QLineEdit::LeadingPosition);
    tenancy->addWidget(m_search);

    // The view shows the filter proxy, while ticks and ids are read from the source model
    // m_tenants.
    m_tenants = new QStandardItemModel(this);
    auto* filter = new TenantFilter(this);
    filter->setSourceModel(m_tenants);
    m_filtered = filter;
    m_list = new TickListView(m_tenancySection, kRowHeight);
    m_list->setAccessibleName(QStringLiteral("Tenancies"));
    m_list->setModel(m_filtered);
    m_list->setFont(theme.text.bodyMedium);
    tenancy->addWidget(m_list);
    connect(m_search, &QLineEdit::textChanged, this, [this, filter](const QString& text) {
        filter->setSearch(text);
        fitList();
    });
    // itemChanged fires for any change to a row already in the model; the contains check keeps an
    // id from being added twice, and removeAll drops every copy on untick.
    connect(m_tenants, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        const QString id = item->data(kIdRole).toString();
        const bool ticked = item->checkState() == Qt::Checked;
        if (ticked && !m_ticked.contains(id))
            m_ticked.append(id);
        else if (!ticked)
            m_ticked.removeAll(id);
    });
    column->addWidget(m_tenancySection);

    m_grantAll = addGrantAllBox(column, body());

    m_cancel = new TextHoverButton(
        QStringLiteral("Cancel"), [this] { closeDialog(); }, this);
    m_invite = new RoundButtonWidget(
        QStringLiteral("Invite"), [this] { startDetached(submit(), "Inviting a client failed"); });
    m_invite->setFixedWidth(kInviteWidth);
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_invite);

    // Runs once now so a fixed source shows its tenancies straight away; while a choice is pending
    // it only hides the section.
    fillTenants();
}

void AddClientDialog::chooseSource(const QString& keyword) {
    // A new source starts with nothing ticked; the search text stays.
    m_keyword = keyword;
    // Clearing the model emits no itemChanged, so the ticked ids have to be dropped here.
    m_ticked.clear();
    fillTenants();
}

void AddClientDialog::fillTenants() {
    // The section shows only once a source is known.
    m_tenancySection->setVisible(m_keyword.has_value());
    m_tenants->clear();
    if (!m_keyword)
        return;
    // Any keyword other than xero reads the QuickBooks list.
    const Json& tenants = *m_keyword == u"xero" ? m_sources.xeroTenants : m_sources.qbTenants;
    for (const Json& tenant : tenants) {
        auto* item = new QStandardItem(tenant_entries::name(*m_keyword, tenant));
        const QString id = tenant_entries::id(*m_keyword, tenant);
        item->setData(id, kIdRole);
        item->setEditable(false);
        // An entry the service gave no id cannot be invited: shown, but its tick is disabled.
        item->setCheckable(true);
        // Check state is set before appendRow, while the item has no model yet, so filling emits
        // no itemChanged and m_ticked stays as it was.
        item->setCheckState(Qt::Unchecked);
        item->setEnabled(!id.isEmpty());
        m_tenants->appendRow(item);
    }
    // With no rows the search field and list hide and only the notice shows.
    const bool empty = m_tenants->rowCount() == 0;
    m_noTenants->setVisible(empty);
    m_search->setVisible(!empty);
    m_list->setVisible(!empty);
    fitList();
}

void AddClientDialog::fitList() {
    // The box grows with its rows up to its limit, then scrolls.
    m_list->setFixedHeight(m_list->heightFor(kListMaxHeight));
}

QStringList AddClientDialog::shownTenantNames() const {
    QStringList names;
    // Reads the proxy, so rows the search hides are left out.
    for (int row = 0; row < m_filtered->rowCount(); ++row)
        names.append(m_filtered->index(row, 0).data().toString());
    return names;
}

void AddClientDialog::setTicked(const QString& name, bool ticked) {
    // Walks the source model, so rows hidden by the search can still be ticked. Every enabled row
    // with exactly that name changes, and setCheckState goes through itemChanged, which updates
    // m_ticked.
    for (int row = 0; row < m_tenants->rowCount(); ++row) {
        QStandardItem* item = m_tenants->item(row);
        if (item->text() == name && item->isEnabled())
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void AddClientDialog::setSubmitting(bool submitting) {
    m_isSubmitting = submitting;
    m_invite->setEnabledFlag(!submitting);
}

QCoro::Task<> AddClientDialog::submit() {
    // A second press while one runs, or an invalid form, does nothing; the source and tick checks
    // come after, each with its own notice.
    if (m_isSubmitting || !m_form.validate())
        co_return;
    if (!m_keyword) {
        CustomPopupDialog::show(this, QStringLiteral("Please select a datasource."),
                                QStringLiteral("Datasource Required"));
        co_return;
    }
    if (m_ticked.isEmpty()) {
        CustomPopupDialog::show(this, QStringLiteral("Please select at least one tenancy."),
                                QStringLiteral("Tenancy Required"));
        co_return;
    }
    setSubmitting(true);
    QList<Tenancy> tenancies;
    for (const QString& id : std::as_const(m_ticked))
        tenancies.append({*m_keyword, id, {}});
    // The address is trimmed and lower-cased before sending, and the same text appears in the
    // success notice.
    const QString address = m_email->text().trimmed().toLower();
    // Without a token an empty string is sent.
    const QString token = m_auth.jwtToken().value_or(QString());
    // The dialog can be destroyed while the call is awaited; self turns null then, and each later
    // step that touches members is skipped.
    const QPointer<AddClientDialog> self(this);
    try {
        co_await wembra_ai_handler::inviteClientUsers(token, m_firstName->text().trimmed(),
                                                      m_lastName->text().trimmed(), address,
                                                      tenancies, m_grantAll->isChecked());
    } catch (const AppError&) {
        if (!self)
            co_return;
        setSubmitting(false);
        CustomPopupDialog::show(
            this,
            QStringLiteral(
                "Failed to invite client. Please try again or contact your administrator."),
            QStringLiteral("Invitation Failed"));
        co_return;
    } catch (const std::exception& e) {
        // Other exceptions are only logged to stderr; no popup is shown and the dialog stays
        // usable.
        std::fprintf(stderr, "Inviting a client failed: %s\n", e.what());
        if (self)
            setSubmitting(false);
        co_return;
    }
    if (!self)
        co_return;
    setSubmitting(false);
    *m_succeeded = true;
    // The notice goes over the screen below, since this dialog is closing.
    QWidget* below = layer() ? layer()->parentWidget() : nullptr;
    closeDialog();
    if (below)
        CustomPopupDialog::show(
            below, QStringLiteral("Client invitation sent successfully to ") + address + u'.',
            QStringLiteral("Client Invited"));
}
