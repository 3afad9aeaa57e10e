/*
 * Builds the company profile form from a fixed table of fields, each a labelled text field named
 * by its key, inside a scroll area within the settings frame. The fields are filled from the
 * sign-in state's company details when the page is built. On Confirm Changes, a coroutine reads
 * the fields back in the same table order and sends them with the sign-in token. On success it
 * marks the profile complete, and either way it shows a popup with the outcome. A loading flag,
 * mirrored by the frame's busy layer, makes a press during a save do nothing.
 */
#include "features/settings/company_profile/company_profile_page.h"

#include "components/custom_popup_dialog.h"
#include "components/first_field_focus.h"
#include "components/labelled_text_field.h"
#include "components/round_button_widget.h"
#include "components/scroll_bar_names.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/company_profile.h"
#include "features/settings/frame/settings_page_frame.h"
#include "providers/auth_provider.h"
#include "theme/scroll_bar_style.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace {

using Keyboard = LabelledTextField::Keyboard;

struct ProfileField {
    const char* label;
    const char* key; // in AuthProvider::companyDetails and in the saved form
    Keyboard keyboard = Keyboard::text;
};

// This order is the form's order, and _confirmChanges pairs m_fields[i] with kFields[i], so
// m_fields must be built from this array alone and in this order.
constexpr std::array<ProfileField, 9> kFields{{
    {"Company Name", "company_name"},
    {"Contact First Name", "contact_first_name"},
    {"Contact Last Name", "contact_last_name"},
    {"Contact Mobile", "contact_mobile", Keyboard::phone},
    {"Address Line 1", "address_line_1"},
    {"Address Line 2", "address_line_2"},
    {"Address Line 3", "address_line_3"},
    {"Postal Code", "postal_code"},
    {"Customer Website", "customer_website", Keyboard::webAddress},
}};

constexpr int kFieldGap = 12;
constexpr int kButtonGap = 20;

// What the details hold under the key, as the field shows it; empty when there is nothing.
QString shownValue(const std::optional<Json>& details, const char* key) {
    // Several cases give an empty field: missing details, details that are not an object, an
    // absent key, or a null value. Anything else is shown as json::textForm renders it.
    if (!details || !details->is_object())
        return {};
    const auto it = details->find(key);
    if (it == details->end() || it->is_null())
        return {};
    return json::textForm(*it);
}

} // namespace

CompanyProfilePage::CompanyProfilePage(AuthProvider& auth, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth) {
    setAccessibleName(QStringLiteral("Company profile"));
    // The fields show the details as they are now; the reload started here does not refill them.
    const std::optional<Json> details = auth.companyDetails();
    startDetached(auth.fetchUserDetails(), "Loading the user's details failed");

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kFieldGap);
    for (const ProfileField& entry : kFields) {
        auto* field = new LabelledTextField(QString::fromLatin1(entry.label), entry.keyboard, form);
        // The object name carries the key; field() searches by it.
        field->setObjectName(QString::fromLatin1(entry.key));
        field->setText(shownValue(details, entry.key));
        column->addWidget(field);
        m_fields.append(field);
    }
    column->addSpacing(kButtonGap - kFieldGap);
    m_confirm = new RoundButtonWidget(
        QStringLiteral("Confirm Changes"),
        [this] { startDetached(_confirmChanges(), "Saving the company profile failed"); }, true,
        form);
    column->addWidget(m_confirm);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyThinScrollBarStyle(scroll->verticalScrollBar());
    scroll->setFocusPolicy(Qt::NoFocus); // the fields are the stops, and come into view
    nameScrollBars(scroll, tr("company profile"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(form);
    form->setAutoFillBackground(false);

    m_frame = new SettingsPageFrame(settings_frame::companyProfile, scroll,
                                    backActionOf(router, settings_frame::companyProfile), this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    first_field_focus::install(this);
}

// Linear search over the fields by object name; a key not in kFields gives nullptr.
LabelledTextField* CompanyProfilePage::field(const QString& key) const {
    for (LabelledTextField* field : m_fields) {
        if (field->objectName() == key)
            return field;
    }
    return nullptr;
}

void CompanyProfilePage::setLoading(bool loading) {
    m_isLoading = loading;
    m_frame->setBusy(loading);
}

QCoro::Task<> CompanyProfilePage::_confirmChanges() {
    // A press during a running save returns here before any state changes.
    if (m_isLoading)
        co_return;
    // The page can be destroyed while the coroutine waits; after the await, self is null in that
    // case and this must not be used.
    const QPointer<CompanyProfilePage> self(this);
    setLoading(true);
    Json form = Json::object();
    // Each field's trimmed text goes under the key at the same index; an empty field is sent as an
    // empty string, not left out.
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        form[kFields[size_t(i)].key] = json::toStd(m_fields[i]->text().trimmed());
    // The sign-in state outlives the page: a save that ends after the user has left still
    // marks the profile complete.
    AuthProvider& auth = m_auth;
    // Without a token nothing is sent, saved stays false and the failure popup shows.
    const std::optional<QString> token = auth.jwtToken();
    bool saved = false;
    if (token) {
        try {
            co_await wembra_ai_handler::updateProfileLead(std::move(form), *token);
            saved = true;
        } catch (const std::exception&) {
            // Told below without the service's message.
        }
    }
    // Runs before the self check and through the local reference, so it needs nothing from a page
    // that may be gone.
    if (saved)
        auth.markProfileComplete();
    // A page destroyed during the save gets no popup and no setLoading call.
    if (!self)
        co_return;
    if (saved) {
        CustomPopupDialog::show(this, QStringLiteral("Profile updated."),
                                QStringLiteral("Profile Updated"));
    } else {
        CustomPopupDialog::show(this,
                                QStringLiteral("Failed to update profile. Please try again or "
                                               "contact your administrator."),
                                QStringLiteral("Update Profile Failed"));
    }
    // Reached only while the page exists; this clears the flag so the next press saves again.
    setLoading(false);
}
