/*
 * Dialog that assigns one more tenant of a fixed source to an existing client. The constructor
 * turns the tenants JSON into a drop-down of name and id pairs, or shows a notice when the list is
 * empty or not an array. submit parses the client profile id, runs the assignment through
 * service_call::run and acts on its result: nothing shown for unexpected, a popup for failed, and
 * otherwise closing with a success notice over the screen below.
 */
#include "features/users/add_tenant_dialog.h"

#include "components/custom_popup_dialog.h"
#include "components/drop_down_field.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/members.h"
#include "features/users/person_fields.h"
#include "features/users/service_call.h"
#include "features/users/tenant_entries.h"
#include "providers/auth_provider.h"
#include "theme/dark_theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kContentWidth = 400;
constexpr int kAssignWidth = 110;

// Plain-text, wrapping label whose colour goes through the palette's WindowText role.
QLabel* line(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
} // namespace

QCoro::Task<bool> AddTenantDialog::ask(QWidget* context, AuthProvider& auth, QString keyword,
                                       Json tenants, QString clientProfileId) {
    auto* dialog = new AddTenantDialog(auth, std::move(keyword), std::move(tenants),
                                       std::move(clientProfileId));
    co_return co_await askDialog(dialog, context, dialog->m_succeeded);
}

AddTenantDialog::AddTenantDialog(AuthProvider& auth, QString keyword, Json tenants,
                                 QString clientProfileId, QWidget* parent)
    : AlertDialog(QStringLiteral("Add %1 Tenant").arg(tenant_entries::sourceName(keyword)),
                  kContentWidth, parent)
    , m_auth(auth)
    , m_keyword(std::move(keyword))
    , m_clientProfileId(std::move(clientProfileId)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QFont semiBold = theme.text.bodyMedium;
    semiBold.setWeight(QFont::DemiBold);
    column->addWidget(line(QStringLiteral("Datasource: ") + tenant_entries::sourceName(m_keyword),
                           semiBold, theme.colors.onSurface, body()));
    column->addWidget(line(QStringLiteral("Select Tenant"), theme.text.bodyMedium,
                           theme.colors.onSurface, body()));
    // With no tenants m_tenant stays null, so submit can only show the error line.
    if (!tenants.is_array() || tenants.empty()) {
        m_empty = line(QStringLiteral("No additional tenants available."), theme.text.bodyMedium,
                       theme.colors.onSurfaceVariant, body());
        column->addWidget(m_empty);
    } else {
        std::vector<std::pair<QString, QString>> entries;
        for (const Json& tenant : tenants)
            entries.emplace_back(tenant_entries::name(m_keyword, tenant),
                                 tenant_entries::id(m_keyword, tenant));
        m_tenant = new DropDownField(QStringLiteral("Choose a tenant"), std::move(entries), body());
        column->addWidget(m_tenant);
    }
    m_error = line(QStringLiteral("Please select a tenant before submitting."),
                   theme.text.bodySmall, theme.colors.error, body());
    // Hidden until submit finds no choice; picking a tenant hides it again.
    m_error->hide();
    column->addWidget(m_error);
    if (m_tenant)
        connect(m_tenant, &DropDownField::chosen, m_error, &QWidget::hide);
    m_grantAll = addGrantAllBox(column, body());

    m_cancel = new TextHoverButton(
        QStringLiteral("Cancel"), [this] { closeDialog(); }, this);
    m_assign = new RoundButtonWidget(
        QStringLiteral("Assign"), [this] { startDetached(submit(), "Assigning a tenant failed"); });
    m_assign->setFixedWidth(kAssignWidth);
    actions()->addWidget(m_cancel);
    actions()->addWidget(m_assign);
}

void AddTenantDialog::setSubmitting(bool submitting) {
    m_isSubmitting = submitting;
    m_assign->setEnabledFlag(!submitting);
}

QCoro::Task<> AddTenantDialog::submit() {
    // Presses while an assignment runs are ignored.
    if (m_isSubmitting)
        co_return;
    // Empty when there is no drop-down or nothing has been chosen yet.
    const std::optional<QString> tenantId = m_tenant ? m_tenant->value() : std::nullopt;
    if (!tenantId) {
        m_error->show();
        co_return;
    }
    setSubmitting(true);
    const QPointer<AddTenantDialog> self(this);
    bool ok = false;
    // Parsed before the call; ok records whether the profile id was a number.
    const qint64 clientId = m_clientProfileId.toLongLong(&ok);
    const service_call::Result result = co_await service_call::run(
        [&]() -> QCoro::Task<> {
            if (!ok)
                throw ApiException(QStringLiteral("The client's profile id is not a number"));
            co_await wembra_ai_handler::assignAdditionalTenantsToClients(
                m_auth.jwtToken().value_or(QString()), clientId, m_keyword, *tenantId,
                m_grantAll->isChecked());
        },
        "Assigning a tenant failed");
    // Stops if the dialog was destroyed during the call.
    if (!self)
        co_return;
    // The button is re-enabled whatever the result, before the result is judged.
    setSubmitting(false);
    // An unexpected result returns with no popup; the dialog stays open.
    if (result == service_call::Result::unexpected)
        co_return;
    if (result == service_call::Result::failed) {
        CustomPopupDialog::show(this,
                                QStringLiteral("Failed to assign tenant. Please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Assignment Failed"));
        co_return;
    }
    *m_succeeded = true;
    // Taken before closeDialog so the notice can go over the screen below.
    QWidget* below = layer() ? layer()->parentWidget() : nullptr;
    closeDialog();
    if (below)
        CustomPopupDialog::show(below,
                                QStringLiteral("Tenant has been successfully assigned to this "
                                               "client."),
                                QStringLiteral("Tenant Added"));
}
