/*
 * Shows the Google Drive files chosen for the tenant as a plain list of names, and opens the file
 * picker in the browser. m_pickerOpened, set by addFiles and cleared by the newest finished load,
 * decides whether the header button adds files or reloads them; redraw maps that flag, the busy
 * state and the row count onto the widgets. Callbacks hold a QPointer, so work that ends after the
 * page is gone does nothing.
 */
#include "features/settings/sources_setup/google_drive_file_picker_page.h"

#include "components/round_button_widget.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/datasources.h"
#include "datasources/authorization_addresses.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/load_failure_alert.h"
#include "features/settings/sources_setup/sub_page_parts.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderButtonWidth = 200;

} // namespace

GoogleDriveFilePickerPage::GoogleDriveFilePickerPage(AuthProvider& auth, AppRouter& router,
                                                     HandlerServices services, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_services(std::move(services)) {
    setAccessibleName(QStringLiteral("Selected Google Drive Files"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerButton = new RoundButtonWidget(kAddFiles, {}, true, content);
    m_headerButton->setFixedWidth(kHeaderButtonWidth);
    column->addWidget(sub_page_parts::headerRow(QStringLiteral("Selected Google Drive Files:"),
                                                m_headerButton, content));
    column->addSpacing(15 + 20);

    // One plain row per file: the names are the service's text, never markup.
    m_model = new QStringListModel(this);
    m_list = new QListView(content);
    m_list->setModel(m_model);
    sub_page_parts::setUpCardList(m_list, QStringLiteral("Google Drive files"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(6);
    column->addWidget(m_list, 1);
    m_empty = sub_page_parts::emptyText(
        QStringLiteral("No Data showing, make sure Google Drive is connected and you've added "
                       "files."),
        &m_emptyLabel, content);
    column->addWidget(m_empty, 1);

    // The back action only navigates while the page still exists, since the frame may call it
    // later.
    const QPointer<GoogleDriveFilePickerPage> self(this);
    m_frame = new SettingsPageFrame(
        settings_frame::googleDriveFiles, content,
        [self] {
            if (self)
                self->m_router.go(QStringLiteral("/settings/sources-setup/google-drive"));
        },
        this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    redraw();
    // redraw runs first so the empty text shows until the first answer arrives.
    startDetached(_loadGoogleDriveFiles(), "Loading the Google Drive files failed");
}

QLabel* GoogleDriveFilePickerPage::emptyLabel() const {
    return m_empty->isHidden() ? nullptr : m_emptyLabel;
}

void GoogleDriveFilePickerPage::setLoading(bool loading) {
    m_busy = loading;
    redraw();
}

void GoogleDriveFilePickerPage::redraw() {
    m_frame->setBusy(m_busy);
    const QPointer<GoogleDriveFilePickerPage> self(this);
    // After addFiles the button becomes Check files and reloads the list; otherwise it opens the
    // picker. The handler is replaced on each redraw so it always matches the label.
    if (m_pickerOpened) {
        m_headerButton->setLabel(kCheckFiles);
        m_headerButton->setOnPressed([self] {
            if (self)
                startDetached(self->_loadGoogleDriveFiles(),
                              "Loading the Google Drive files failed");
        });
    } else {
        m_headerButton->setLabel(kAddFiles);
        m_headerButton->setOnPressed([self] {
            if (self)
                self->addFiles();
        });
    }
    m_headerButton->setAccessibleName(m_headerButton->text());
    // Visibility follows the model alone, so while a load runs the previous rows stay visible.
    const bool empty = m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
}

void GoogleDriveFilePickerPage::showFiles(const std::optional<Json>& files) {
    QStringList names;
    if (files) {
        names.reserve(qsizetype(files->size()));
        // Each entry whose name is missing, empty or not text shows as (unnamed).
        for (const Json& file : *files)
            names.append(entry_fields::name(file, "name"));
    }
    m_model->setStringList(names);
}

QCoro::Task<> GoogleDriveFilePickerPage::_loadGoogleDriveFiles() {
    const QPointer<GoogleDriveFilePickerPage> self(this);
    const QString uuid = m_auth.tenantUuid().value_or(QString());
    // Each load takes a new tag; if loads 1 and 2 overlap and load 1 answers last, its tag 1 no
    // longer equals m_loadTag 2 and its result is dropped.
    const int tag = ++m_loadTag;
    setLoading(true);
    std::optional<QString> failure;
    std::optional<Json> files;
    try {
        files = co_await wembra_ai_handler::getAllGoogleDriveFiles(uuid);
    } catch (const AppError& e) {
        failure = e.text();
    }
    // The page was deleted while waiting, so no member may be touched now.
    if (!self)
        co_return;
    if (tag == m_loadTag) {
        if (!failure) {
            showFiles(files);
        }
        // A current load, successful or not, returns the button to Add Files and ends the busy
        // state.
        m_pickerOpened = false;
        m_busy = false;
        redraw();
    }
    // The retry in the alert starts a fresh load only if the page still exists.
    if (failure)
        showLoadFailureAlert(
            this, QStringLiteral("Fetching google drive data failed."), *failure,
            [self] {
                if (self)
                    startDetached(self->_loadGoogleDriveFiles(),
                                  "Loading the Google Drive files failed");
            },
            m_router);
}

void GoogleDriveFilePickerPage::addFiles() {
    m_pickerOpened = true;
    // The flag is set before this redraw, so the button switches to Check files even when no
    // address could be built or no opener is set.
    setLoading(true);
    const QString uuid = m_auth.tenantUuid().value_or(QString());
    if (const auto url = authorization_addresses::googleDrivePicker(m_services.oauth, uuid);
        url && m_services.openUrl)
        m_services.openUrl(*url);
    setLoading(false);
}
