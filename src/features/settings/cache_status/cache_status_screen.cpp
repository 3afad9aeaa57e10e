/*
 * Runs the cache status screen: a header with the status text and Reload, the files table driven
 * by CachedFilesModel and painted by CacheActionDelegate, an empty text and the button to the file
 * browser, all inside a SettingsPageFrame. checkCacheStatus fetches the status and the file list,
 * then loads site names on the side. _deleteFile marks a row as removing, calls the service, then
 * drops or restores the row. Every coroutine copies the token first and checks a QPointer after
 * each await before touching members. redraw brings the frame's busy state, the status text, the
 * table height and the empty text in line with the fields and the model.
 */
#include "features/settings/cache_status/cache_status_screen.h"

#include "components/alert_dialog.h"
#include "components/custom_popup_dialog.h"
#include "components/page_notice.h"
#include "components/raised_button.h"
#include "components/seen_watch.h"
#include "components/text_hover_button.h"
#include "components/text_label.h"
#include "components/wrap_anywhere_label.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "features/settings/cache_status/cache_action_delegate.h"
#include "features/settings/cache_status/cached_files_model.h"
#include "features/settings/cache_status/cached_files_view.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_icons.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kAlertWidth = 320;
const QColor kGrey200(0xEE, 0xEE, 0xEE);
const QColor kGrey300(0xE0, 0xE0, 0xE0);
const QColor kGrey(0x9E, 0x9E, 0x9E);

QFont statusFont() {
    QFont font = darkTheme().text.titleMedium;
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

CacheStatusScreen::CacheStatusScreen(AuthProvider& auth, AppRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_userJWT(auth.jwtToken().value_or(QString())) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(QStringLiteral("SharePoint cache status"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The callbacks of the buttons and the frame hold this guard and do nothing once the screen is
    // gone.
    const QPointer<CacheStatusScreen> self(this);
    auto* header = new QHBoxLayout;
    header->setSpacing(15);
    // The status is the service's word.
    m_statusLabel = new WrapAnywhereLabel(QString(), content);
    m_statusLabel->setFont(statusFont());
    QPalette ink = m_statusLabel->palette();
    ink.setColor(QPalette::WindowText, theme.colors.onSurface);
    m_statusLabel->setPalette(ink);
    header->addWidget(m_statusLabel, 1);
    m_reload = raisedButton(
        QStringLiteral("Reload"), sharepoint_icons::refresh(18, theme.colors.primary), false,
        [self] {
            if (self)
                startDetached(self->checkCacheStatus(), "Loading the cache status failed");
        },
        content);
    header->addWidget(m_reload);
    column->addLayout(header);
    column->addSpacing(24);

    m_model = new CachedFilesModel(this);
    m_delegate = new CacheActionDelegate(this);
    m_table = new CachedFilesView(m_delegate, content);
    m_table->setModel(m_model);
    m_table->setAccessibleName(QStringLiteral("Cached files"));
    // With no editing or selection, clicks on a row act only through the delegate's removePressed.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    // Rows are fixed at 44, the delegate's row height and the figure redraw uses for the table's
    // height.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* heading = m_table->horizontalHeader();
    heading->setSectionsClickable(false);
    heading->setHighlightSections(false);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setFixedHeight(44);
    heading->setMinimumSectionSize(60);
    // The loop reads one width per model column, so this list needs at least
    // CachedFilesModel::kColumns entries.
    const int widths[] = {320, 120, 100, 120, 70};
    for (int i = 0; i < CachedFilesModel::kColumns; ++i)
        heading->resizeSection(i, widths[i]);
    heading->setStretchLastSection(true);
    m_table->setStyleSheet(
        QStringLiteral("QTableView { background: %1; border: none; border-radius: 8px; }"
                       "QHeaderView::section { background: %2; color: rgba(0,0,0,222); "
                       "border: none; padding-left: 12px; font-weight: 600; }"
                       "QHeaderView { background: %2; border-top-left-radius: 8px; "
                       "border-top-right-radius: 8px; }")
            .arg(kGrey200.name(), kGrey300.name()));
    applyThinScrollBarStyle(m_table->verticalScrollBar());
    // Rows without a file id are ignored here; _deleteFile also drops repeats for an id already
    // being removed.
    connect(m_table, &CachedFilesView::removePressed, this, [this](int row) {
        if (const auto& id = m_model->file(row).fileId)
            startDetached(_deleteFile(*id), "Removing a cached file failed");
    });
    column->addWidget(m_table);

    QFont emptyFont = theme.text.bodyLarge;
    emptyFont.setPixelSize(16);
    emptyFont.setItalic(true);
    m_empty = new QWidget(content);
    auto* emptyBox = new QVBoxLayout(m_empty);
    emptyBox->setContentsMargins(0, 20, 0, 20);
    m_emptyLabel = textLabel(QStringLiteral("No cached files found."), emptyFont, kGrey, m_empty);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    emptyBox->addWidget(m_emptyLabel);
    column->addWidget(m_empty);
    column->addSpacing(30);

    m_add = raisedButton(
        QStringLiteral("Add file to cache"), QIcon(), true,
        [self] {
            if (self)
                self->m_router.go(QStringLiteral("/settings/cache-status/browse"));
        },
        content);
    column->addWidget(m_add, 0, Qt::AlignRight);

    // One turn from 0 to 1 per second, looping without end; each value moves the delegate's ring
    // and repaints the table.
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(1.0);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_delegate->setPhase(value.toReal());
        m_table->viewport()->update();
    });
    m_turning = new SeenLoop(this, m_turn);
    // No removal runs yet, so the ring starts still.
    m_turning->setWanted(false);

    m_frame = new SettingsPageFrame(
        settings_frame::sharepointCacheStatus, content,
        [self] {
            if (self)
                goToSettings(self->m_router);
        },
        this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // The first redraw shows "Pending", an empty table of header height and the empty text until
    // the load ends.
    redraw();
    startDetached(checkCacheStatus(), "Loading the cache status failed");
}

QLabel* CacheStatusScreen::emptyLabel() const {
    // isHidden follows the explicit hide from redraw, so this answers correctly even before the
    // screen is shown.
    return m_empty->isHidden() ? nullptr : m_emptyLabel;
}

void CacheStatusScreen::redraw() {
    m_frame->setBusy(m_busy);
    m_statusLabel->setText(QStringLiteral("Cache Status: ") + m_status);
    // Example: 3 rows give 44 + 132 + 2 = 178; 15 rows are capped at 10, which gives 486, and the
    // rest scroll.
    const int rows = std::min(m_model->rowCount(), kVisibleRows);
    m_table->setFixedHeight(m_table->horizontalHeader()->height() + rows * 44 + 2);
    m_empty->setVisible(m_model->rowCount() == 0);
    applyTurn();
}

void CacheStatusScreen::applyTurn() {
    // The ring turns only while a removal runs, and only where it can be seen (not beneath the
    // file browser, nor in a window hidden to the tray or minimised).
    m_turning->setWanted(m_model->hasRemovals());
}

void CacheStatusScreen::setBusy(bool busy) {
    m_busy = busy;
    redraw();
}

QCoro::Task<> CacheStatusScreen::checkCacheStatus() {
    const QPointer<CacheStatusScreen> self(this);
    // The token, read once at construction and empty when there is none, is copied into the
    // coroutine frame before the first suspension.
    const QString token = m_userJWT;
    setBusy(true);
    bool failed = false;
    try {
        QString status = co_await wembra_ai_handler::checkSharepointCacheStatus(token);
        if (!self)
            co_return;
        Json files = co_await wembra_ai_handler::getSharepointCachedFiles(token);
        if (!self)
            co_return;
        // Status and files are applied only after both requests succeed, so a failure of the
        // second keeps the previous status and rows.
        m_status = std::move(status);
        m_model->setFiles(files);
        // Site names load on their own; until they arrive, the site column shows each id up to its
        // first comma.
        startDetached(_loadSiteNames(), "Loading the site names failed");
    } catch (const AppError&) {
        failed = true;
    }
    // Both the success and the failure paths arrive here; the busy flag clears either way, and the
    // alert opens only on failure.
    if (!self)
        co_return;
    m_busy = false;
    redraw();
    if (failed)
        showFailure();
}

void CacheStatusScreen::showFailure() {
    auto* alert = new AlertDialog(QStringLiteral("Checking Status failed"), kAlertWidth);
    auto* column = new QVBoxLayout(alert->body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(textLabel(QStringLiteral("Please try again later."),
                                darkTheme().text.bodyMedium, darkTheme().colors.onSurface,
                                alert->body()));
    const QPointer<AlertDialog> guard(alert);
    const QPointer<CacheStatusScreen> self(this);
    // The buttons check the alert's guard before closing it, and Try Again checks the screen
    // before it starts a new load.
    alert->actions()->addWidget(new TextHoverButton(QStringLiteral("OK"), [guard] {
        if (guard)
            guard->closeDialog();
    }));
    alert->actions()->addWidget(new TextHoverButton(QStringLiteral("Try Again"), [guard, self] {
        if (guard)
            guard->closeDialog();
        if (self)
            startDetached(self->checkCacheStatus(), "Loading the cache status failed");
    }));
    OverlayLayer* layer = alert->openOver(this, true);
    // Without a layer the alert was never shown, so it is deleted here.
    if (!layer) {
        delete alert;
        return;
    }
    page_notice::keep(this, layer);
}

QCoro::Task<> CacheStatusScreen::_loadSiteNames() {
    const QPointer<CacheStatusScreen> self(this);
    const QString token = m_userJWT;
    Json sites;
    try {
        sites = co_await wembra_ai_handler::browseSharepointSites(token);
    } catch (const AppError&) {
        // The rows keep their fallback names.
        co_return;
    }
    if (!self)
        co_return;
    QHash<QString, QString> names;
    // Entries without a site_id are skipped; a later entry with the same id overwrites an earlier
    // one, and a missing group_name maps the id to an empty string.
    for (const Json& site : sites) {
        if (const auto id = entry_fields::id(site, "site_id"))
            names.insert(*id, entry_fields::text(site, "group_name").value_or(QString()));
    }
    m_model->setSiteNames(std::move(names));
}

QCoro::Task<> CacheStatusScreen::_deleteFile(QString fileId) {
    // An empty id, or one already being removed, starts nothing, so repeated clicks make one
    // request per file.
    if (fileId.isEmpty() || m_model->isRemoving(fileId))
        co_return;
    const QPointer<CacheStatusScreen> self(this);
    const QString token = m_userJWT;
    // Marking the row and redrawing starts the ring before the request goes out.
    m_model->setRemoving(fileId, true);
    redraw();
    // removed turns true only when the request returns without an AppError.
    bool removed = false;
    try {
        co_await wembra_ai_handler::deleteSharepointCachedFile(token, fileId);
        removed = true;
    } catch (const AppError&) {
    }
    if (!self)
        co_return;
    // On success, every row with this id is removed and its mark is cleared in the model.
    if (removed) {
        m_model->removeFile(fileId);
        redraw();
        CustomPopupDialog::show(this, QStringLiteral("File removed from cache."),
                                QStringLiteral("File Removed"));
        co_return;
    }
    // On failure the mark is cleared, so the trash icon returns and the row stays.
    m_model->setRemoving(fileId, false);
    redraw();
    CustomPopupDialog::show(this, QStringLiteral("Please try again or contact your administrator."),
                            QStringLiteral("Remove File Failed"));
}
