/*
 * Builds the page for one client: a title, a card area that holds either a "not found" line or a
 * card built from the loaded client, and a settings frame around them whose back action returns to
 * user setup. The constructor starts fetchClient, which loads every client of the tenant and keeps
 * the one whose profile id matches; showClient then rebuilds the card from that copy. Adding a
 * tenant, removing one and deleting the client each mark the frame busy and call the service. On
 * success they emit the clients-changed signal and then reload the client or leave the page. Every
 * coroutine holds a QPointer to the page and stops after an await once the page is gone.
 */
#include "features/users/client_management_page.h"

#include "components/custom_popup_dialog.h"
#include "components/filled_button.h"
#include "components/wrap_anywhere_label.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/members.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/users/add_tenant_dialog.h"
#include "features/users/client_invitation.h"
#include "features/users/clients_changed_signal.h"
#include "features/users/service_call.h"
#include "features/users/tenant_entries.h"
#include "features/users/user_icons.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Target of the frame's back action and of the route change after a deletion.
const QString kUserSetup = QStringLiteral("/settings/user-setup");

// Names, addresses and tenant ids come from the service: they wrap, inside a word if need be.
QLabel* text(const QString& value, const QFont& font, const QColor& color, QWidget* parent) {
    // The label's text colour comes from the WindowText role of its palette.
    auto* label = new WrapAnywhereLabel(value, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Takes the font by value, so the theme's font is left unchanged.
QFont bold(QFont font) {
    font.setBold(true);
    return font;
}

// QFrame draws a plain HLine with the WindowText colour, so the palette sets the rule's colour.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, darkTheme().colors.outlineVariant);
    line->setPalette(palette);
    return line;
}

// Each caller passes a fixed width: 140 for "+ Tenant", 160 for the two action buttons.
QPushButton* actionButton(const QString& label, int width, QWidget* parent) {
    const ColorScheme& colors = darkTheme().colors;
    QPushButton* button = filledButton(label, colors.primary, colors.onPrimary, parent);
    button->setFixedWidth(width);
    return button;
}

// The client card: a faint border with rounded corners around its sections.
class ClientCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The half-pixel inset puts the 1 px antialiased pen on whole pixels instead of clipping half
    // of it at the widget edge. An alpha of 120 out of 255 keeps the border faint.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor border = darkTheme().colors.outlineVariant;
        border.setAlpha(120);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

ClientManagementPage::ClientManagementPage(AuthProvider& auth, AppRouter& router, QString clientId,
                                           QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_clientId(std::move(clientId)) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(QStringLiteral("Client Management"));
    // The column is laid out with no outer margins and 8 px between rows.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(text(QStringLiteral("Client Management"), bold(theme.text.titleLarge),
                           theme.colors.onSurface, content));
    column->addWidget(text(QStringLiteral("Manage your clients, their tenants and subscriptions."),
                           theme.text.bodyMedium, theme.colors.onSurfaceVariant, content));
    column->addSpacing(16);
    // Holds m_notFound first and, once a client is loaded, the card below it.
    m_cardArea = new QVBoxLayout;
    m_notFound = text(QStringLiteral("Client not found."), theme.text.bodyLarge,
                      theme.colors.onSurfaceVariant, content);
    m_notFound->setAlignment(Qt::AlignCenter);
    m_cardArea->addWidget(m_notFound);
    column->addLayout(m_cardArea);

    // The frame's first-load state stays pending until fetchClient finishes; showClient then sets
    // it to the opposite of m_loaded.
    m_frame = new SettingsPageFrame(
        settings_frame::clientManagement, content, [this] { m_router.go(kUserSetup); }, this);
    m_frame->setFirstLoadPending(true);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // The fetch runs detached, so the constructor returns before the client is loaded.
    startDetached(fetchClient(), "Loading the client failed");
}

// The busy state lives only in the frame, so the page and the frame cannot disagree about it.
bool ClientManagementPage::isBusy() const {
    return m_frame->isBusy();
}

void ClientManagementPage::setLoading(bool loading) {
    m_frame->setBusy(loading);
}

// Rebuilds the card from m_client and nothing else, so callers change m_client first and then call
// this.
void ClientManagementPage::showClient() {
    m_frame->setFirstLoadPending(!m_loaded);
    if (m_card) {
        // deleteLater defers the deletion, so a click handler that is still running on one of the
        // card's buttons is not destroyed under itself.
        m_card->deleteLater();
        m_card = nullptr;
        // The button pointers belong to the old card; clearing them makes the accessors return
        // null instead of pointers to widgets about to be deleted.
        m_addTenant = m_reInvite = m_delete = nullptr;
        m_removeButtons.clear();
    }
    // "Client not found." also shows while refreshClient reloads, because that clears m_client
    // first.
    m_notFound->setVisible(!m_client);
    if (m_client) {
        m_card = buildClientCard(*m_client);
        m_cardArea->addWidget(m_card);
    }
}

// The card is parented to the same content widget as m_notFound, so it sits in that column. It
// writes its buttons into the page's members, which is why showClient clears them before it builds
// a new card.
QWidget* ClientManagementPage::buildClientCard(const Client& client) {
    const AppTheme& theme = darkTheme();
    auto* card = new ClientCard(m_notFound->parentWidget());
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // The full name is trimmed only to test it. Example: an empty first and last name give " ",
    // which trims to empty, so the e-mail address is shown. A first name "Ann" with an empty last
    // name shows "Ann " untrimmed.
    const QString name = (client.firstName + u' ' + client.lastName).trimmed().isEmpty()
                             ? client.email
                             : client.firstName + u' ' + client.lastName;
    column->addWidget(text(name, bold(theme.text.titleMedium), theme.colors.onSurface, card));
    auto* detail = new QHBoxLayout;
    QFont semiBold = theme.text.bodyMedium;
    semiBold.setWeight(QFont::DemiBold);
    QLabel* label = text(QStringLiteral("Email:"), semiBold, theme.colors.onSurface, card);
    // The fixed label width lines the value up in one column; the value's stretch of 1 takes the
    // rest of the row.
    label->setFixedWidth(140);
    detail->addWidget(label);
    detail->addWidget(text(client.email, theme.text.bodyMedium, theme.colors.onSurface, card), 1);
    column->addLayout(detail);
    column->addWidget(divider(card));

    auto* heading = new QHBoxLayout;
    heading->addWidget(text(QStringLiteral("Connected Tenants"), bold(theme.text.titleSmall),
                            theme.colors.onSurface, card),
                       1);
    m_addTenant = actionButton(QStringLiteral("+ Tenant"), 140, card);
    // The lambda captures the client by value, so adding a tenant uses the tenancies that this
    // card shows, not a later copy.
    connect(m_addTenant, &QPushButton::clicked, this,
            [this, client] { startDetached(addTenantToClient(client), "Adding a tenant failed"); });
    heading->addWidget(m_addTenant);
    column->addLayout(heading);
    if (client.tenancies.isEmpty()) {
        column->addWidget(text(QStringLiteral("No tenants connected yet."), theme.text.bodyMedium,
                               theme.colors.onSurfaceVariant, card));
    } else {
        auto* table = new QGridLayout;
        table->setHorizontalSpacing(12);
        // The three text columns share the width 3:2:2. Column 3 keeps at least 44 px for the 36
        // px remove button.
        table->setColumnStretch(0, 3);
        table->setColumnStretch(1, 2);
        table->setColumnStretch(2, 2);
        table->setColumnMinimumWidth(3, 44);
        const QFont header = bold(theme.text.bodySmall);
        // The trailing underscore keeps this counter apart from the card's layout, which is named
        // column.
        int column_ = 0;
        for (const char* title : {"Tenant Name", "Source", "Tenant ID"})
            table->addWidget(
                text(QString::fromLatin1(title), header, theme.colors.onSurfaceVariant, card), 0,
                column_++);
        // The divider spans all four columns in row 1, so the tenancy rows start at row 2.
        table->addWidget(divider(card), 1, 0, 1, 4);
        int row = 2;
        for (const Tenancy& tenancy : client.tenancies) {
            table->addWidget(text(tenancy.foreignTenantName, theme.text.bodyMedium,
                                  theme.colors.onSurface, card),
                             row, 0);
            table->addWidget(text(tenancy.datasourceKeyword, theme.text.bodyMedium,
                                  theme.colors.onSurface, card),
                             row, 1);
            table->addWidget(text(tenancy.foreignTenantId, theme.text.bodySmall,
                                  theme.colors.onSurfaceVariant, card),
                             row, 2);
            auto* remove = new QPushButton(card);
            remove->setIcon(user_icons::trash(20, theme.colors.error));
            remove->setFlat(true);
            remove->setToolTip(QStringLiteral("Remove tenant"));
            remove->setAccessibleName(QStringLiteral("Remove tenant ") + tenancy.foreignTenantName);
            remove->setCursor(Qt::PointingHandCursor);
            remove->setFixedSize(36, 36);
            // The client and the tenancy are captured by value, so the removal still knows them
            // after the card has been rebuilt.
            connect(remove, &QPushButton::clicked, this,
                    [this, client, tenancy] { confirmTenantRemoval(client, tenancy); });
            // The buttons are appended in the loop's order, which gives removeTenantButtons the
            // client's tenancy order.
            m_removeButtons.append(remove);
            table->addWidget(remove, row, 3);
            ++row;
        }
        column->addLayout(table);
    }
    column->addWidget(divider(card));

    column->addWidget(
        text(QStringLiteral("Actions"), bold(theme.text.titleSmall), theme.colors.onSurface, card));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_reInvite = actionButton(QStringLiteral("Re-Invite"), 160, card);
    m_delete = actionButton(QStringLiteral("Delete Client"), 160, card);
    // This reads m_client at click time instead of a captured copy. It does nothing while m_client
    // is empty, as it is during a refresh.
    connect(m_reInvite, &QPushButton::clicked, this, [this] {
        if (m_client)
            startDetached(resendClientInvitation(this, m_auth, *m_client),
                          "Resending an invitation failed");
    });
    connect(m_delete, &QPushButton::clicked, this, [this, client] {
        // The confirmation callback runs later, after the popup is answered, when the page may
        // already be gone.
        const QPointer<ClientManagementPage> self(this);
        CustomPopupDialog::show(
            this,
            QStringLiteral("Are you sure you wish to remove this client?\nThis will delete the "
                           "client and all their associated data.\nThis action is irreversible."),
            QStringLiteral("Delete Client?"), QStringLiteral("Cancel"), QStringLiteral("DELETE"),
            [self, client] {
                if (self)
                    startDetached(self->deleteClient(client), "Deleting the client failed");
            });
    });
    actions->addWidget(m_reInvite);
    actions->addWidget(m_delete);
    actions->addStretch(1);
    column->addLayout(actions);
    return card;
}

// The id and the token are copied before the await. The lambda captures this coroutine's locals by
// reference, which holds because run is awaited here. An unexpected result only clears the busy
// state. A failure marks the page loaded, keeps the previous m_client and offers a retry. Success
// stores the match, or nothing when no profile id matches, and that shows "Client not found."
QCoro::Task<> ClientManagementPage::fetchClient() {
    const QPointer<ClientManagementPage> self(this);
    setLoading(true);
    const QString clientId = m_clientId;
    const QString token = m_auth.jwtToken().value_or(QString());
    std::optional<Client> found;
    const service_call::Result result = co_await service_call::run(
        [&]() -> QCoro::Task<> {
            const QList<Client> clients = co_await wembra_ai_handler::getAllTenantClients(token);
            for (const Client& c : clients) {
                // The first client with a matching profile id wins; later duplicates are ignored.
                if (c.profileId == clientId) {
                    found = c;
                    break;
                }
            }
        },
        "Loading the client failed");
    // Once the page is gone, no member may be touched.
    if (!self)
        co_return;
    if (result == service_call::Result::unexpected) {
        setLoading(false);
        co_return;
    }
    const bool failed = result == service_call::Result::failed;
    m_loaded = true;
    // On failure m_client keeps what it held. After refreshClient that is nothing, so the
    // not-found line stays under the failure notice.
    if (!failed)
        m_client = found;
    showClient();
    setLoading(false);
    if (failed)
        service_call::showFetchFailure(
            this,
            QStringLiteral("Fetching client data failed, please try again or contact your "
                           "administrator."),
            QStringLiteral("Fetching Client Data Failed"), [self] {
                // The retry starts a new detached fetch only if the page still exists when the
                // notice is answered.
                if (self)
                    startDetached(self->fetchClient(), "Loading the client failed");
            });
}

// The signal is emitted before the reload, so the user setup page updates even if the reload
// fails. The cleared client shows the not-found line until fetchClient finishes.
QCoro::Task<> ClientManagementPage::refreshClient() {
    emitClientsChanged(); // its tenancies changed
    m_client.reset();
    showClient();
    co_await fetchClient();
}

QCoro::Task<> ClientManagementPage::addTenantToClient(Client client) {
    const QPointer<ClientManagementPage> self(this);
    // The datasource keyword is taken from a tenancy, so a client without one cannot be offered
    // any tenants.
    if (client.tenancies.isEmpty()) {
        CustomPopupDialog::show(this,
                                QStringLiteral("This client has no connected organisation. "
                                               "Cannot determine datasource."),
                                QStringLiteral("No Datasource"));
        co_return;
    }
    const QString keyword = client.tenancies.first().datasourceKeyword;
    setLoading(true);
    const QStringList keywords(keyword); // a braced list in a co_await trips GCC 12
    const std::optional<QList<Json>> fetched =
        co_await tenant_entries::fetch(m_auth.jwtToken().value_or(QString()), keywords);
    // Once the page is gone, it stops before the busy state or anything else is touched.
    if (!self)
        co_return;
    setLoading(false);
    if (!fetched) {
        tenant_entries::showFetchFailure(this);
        co_return;
    }
    // Tenants the client already has are left out of the offer. Example: assigned ids {"a"} and
    // fetched tenants a and b give an offer of [b].
    QSet<QString> assigned;
    for (const Tenancy& t : std::as_const(client.tenancies))
        assigned.insert(t.foreignTenantId);
    Json offered = Json::array();
    // Only one keyword was requested, so the first list holds all the fetched tenants.
    for (const Json& tenant : fetched->first()) {
        const QString id = tenant_entries::id(keyword, tenant);
        if (!assigned.contains(id))
            offered.push_back(tenant);
    }
    const bool added =
        co_await AddTenantDialog::ask(this, m_auth, keyword, std::move(offered), client.profileId);
    // The reload runs only when the dialog reports an addition and the page still exists.
    if (self && added)
        co_await refreshClient();
}

void ClientManagementPage::confirmTenantRemoval(const Client& client, const Tenancy& tenancy) {
    const QPointer<ClientManagementPage> self(this);
    CustomPopupDialog::show(
        this, QStringLiteral("Are you sure you wish to remove this tenant from this Client?"),
        QStringLiteral("Removing ") + tenancy.foreignTenantName, QStringLiteral("Cancel"),
        QStringLiteral("Remove"), [self, client, tenancy] {
            if (self)
                startDetached(self->removeTenantFromClient(client, tenancy),
                              "Removing a tenant failed");
        });
}

// The profile id must parse as an integer. When it does not, the ApiException is thrown inside
// run, so it reaches the same failure handling as a service error. The reload runs inside the run
// and is skipped if the page went away during the service call.
QCoro::Task<> ClientManagementPage::removeTenantFromClient(Client client, Tenancy tenancy) {
    const QPointer<ClientManagementPage> self(this);
    setLoading(true);
    bool ok = false;
    const qint64 clientId = client.profileId.toLongLong(&ok);
    const service_call::Result result = co_await service_call::run(
        [&]() -> QCoro::Task<> {
            if (!ok)
                throw ApiException(QStringLiteral("The client's profile id is not a number"));
            co_await wembra_ai_handler::removeTenantsFromClients(
                m_auth.jwtToken().value_or(QString()), clientId, tenancy.datasourceKeyword,
                tenancy.foreignTenantId);
            if (self)
                co_await refreshClient();
        },
        "Removing a tenant failed");
    if (!self)
        co_return;
    // Only a failed result gets a notice; an unexpected one shows nothing.
    if (result == service_call::Result::failed)
        CustomPopupDialog::show(this,
                                QStringLiteral("Removing tenant failed, please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Removal Failed"));
    // The busy state is cleared last, after the reload inside the run has already cleared it once.
    setLoading(false);
}

QCoro::Task<> ClientManagementPage::deleteClient(Client client) {
    const QPointer<ClientManagementPage> self(this);
    setLoading(true);
    const service_call::Result result = co_await service_call::run(
        [&]() -> QCoro::Task<> {
            co_await wembra_ai_handler::removeClientFromTenant(
                m_auth.jwtToken().value_or(QString()), client.profileId);
        },
        "Deleting the client failed");
    if (!self)
        co_return;
    setLoading(false);
    // After an unexpected result the page stays as it is, with no notice.
    if (result == service_call::Result::unexpected)
        co_return;
    if (result == service_call::Result::failed) {
        CustomPopupDialog::show(this,
                                QStringLiteral("Client deletion failed, please try again or "
                                               "contact the administrator."),
                                QStringLiteral("Deletion Failed"));
        co_return;
    }
    // The signal goes out before the route change, so the user setup page lists the firm's clients
    // without the deleted one.
    emitClientsChanged();
    // The notice stays over the window while the user setup page takes over.
    QWidget* window = this->window();
    CustomPopupDialog::show(window, QStringLiteral("Client has been successfully removed."),
                            QStringLiteral("Client Deleted"));
    m_router.go(kUserSetup);
}
