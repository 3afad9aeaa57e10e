/*
 * Walks SharePoint in three levels: sites, then a site's libraries, then a library's folders or
 * search results. Each step is a coroutine that hands a request and an apply callback to browse().
 * browse() marks the page busy, numbers the run and awaits the request. It applies the answer only
 * if the page still exists and no later step or back press has started. Every change of state ends
 * in redraw(), which sets the header, error line, list and footer from the members. Chosen files
 * stay in m_selected across levels and go to CacheSubmission before the router leaves for the
 * cache status screen.
 */
#include "features/settings/sources_setup/sharepoint/sharepoint_file_browser_page.h"

#include "components/custom_popup_dialog.h"
#include "components/icon_button_widget.h"
#include "components/raised_button.h"
#include "components/text_label.h"
#include "components/wrap_anywhere_label.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/entry_fields.h"
#include "features/settings/sources_setup/sharepoint/breadcrumb_bar.h"
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/settings/sources_setup/sharepoint/browser_row_delegate.h"
#include "features/settings/sources_setup/sharepoint/cache_submission.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_icons.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/app_icons.h"
#include "theme/dark_theme.h"
#include "theme/scroll_bar_style.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Both the back arrow on the sites level and a submission lead here.
const QString kCacheStatus = QStringLiteral("/settings/cache-status");

QFont titleFont() {
    QFont font = darkTheme().text.titleMedium;
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor onSurfaceAt(int alpha) {
    QColor colour = darkTheme().colors.onSurface;
    colour.setAlpha(alpha);
    return colour;
}

void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A list member of an answer, taken out of it; a missing one is an empty list.
Json listOf(Json& answer, const char* key) {
    json::requireObject(answer);
    const auto it = answer.find(key);
    if (it == answer.end() || it->is_null())
        return Json::array();
    if (!it->is_array())
        throw DataError(QStringLiteral("The answer's \"%1\" is not a list").arg(key));
    // The list is moved out of the answer, which is not read again. A null member counts as
    // missing, and any other non-list throws instead of showing a wrong list.
    return std::move(*it);
}

// For example, "Exception: Token expired" becomes "Token expired". Only a leading prefix is
// removed.
QString withoutException(QString text) {
    // Only the prefix: a reader's "FormatException: ..." keeps its name.
    const QString prefix = QStringLiteral("Exception: ");
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    return text;
}

} // namespace

SharepointFileBrowserPage::SharepointFileBrowserPage(AuthProvider& auth, AppRouter& router,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_router(router)
    , m_jwt(auth.jwtToken().value_or(QString())) {
    const AppTheme& theme = darkTheme();
    setAccessibleName(QStringLiteral("SharePoint file browser"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title = textLabel(QString(), titleFont(), theme.colors.onSurface, content);
    column->addWidget(m_title);
    QFont small = theme.text.bodySmall;
    // The site's name, as the service has it.
    m_subtitle = new WrapAnywhereLabel(QString(), content);
    m_subtitle->setFont(small);
    setColour(m_subtitle, onSurfaceAt(160));
    m_subtitle->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_subtitle);
    m_breadcrumb = new BreadcrumbBar(content);
    column->addWidget(m_breadcrumb);
    // Callbacks handed to the breadcrumb, button and frame check this pointer before starting a
    // step, because they can outlive the page.
    const QPointer<SharepointFileBrowserPage> self(this);
    connect(m_breadcrumb, &BreadcrumbBar::stepPressed, this, [self](int index) {
        // Breadcrumb presses are ignored while a step is under way.
        if (self && !self->m_busy)
            startDetached(self->_navigateToBreadcrumb(index), "Opening a folder failed");
    });
    column->addSpacing(16);

    m_searchBar = new QWidget(content);
    auto* searchBox = new QVBoxLayout(m_searchBar);
    searchBox->setContentsMargins(0, 0, 0, 12);
    m_search = new QLineEdit(m_searchBar);
    m_search->setPlaceholderText(QStringLiteral("Search files in this drive…"));
    m_search->setAccessibleName(QStringLiteral("Search files in this drive"));
    m_search->setFont(theme.text.bodyMedium);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 8px 6px; "
                       "background: transparent; color: %2; }"
                       "QLineEdit:focus { border: 1.5px solid %3; }")
            .arg(theme.colors.outline.name(), theme.colors.onSurface.name(),
                 theme.colors.primary.name()));
    m_search
        ->addAction(app_icons::icon(AppIcon::search, 18, onSurfaceAt(180)),
                    QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Search"));
    m_clear = m_search->addAction(sharepoint_icons::clear(18, onSurfaceAt(180)),
                                  QLineEdit::TrailingPosition);
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setVisible(false);
    // Clearing drops back to the folder's own items without a request, because those items are
    // kept during a search.
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear();
        endSearch();
        redraw();
    });
    // textEdited fires only for the user's edits. Emptying the field by hand ends the search at
    // once, and other edits only redraw so the clear action follows the text. The search itself
    // runs on Return.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty())
            endSearch();
        redraw();
    });
    // Return starts a search unless a step is under way.
    connect(m_search, &QLineEdit::returnPressed, this, [self] {
        if (self && !self->m_busy)
            startDetached(self->_performSearch(self->m_search->text()), "Searching failed");
    });
    searchBox->addWidget(m_search);
    column->addWidget(m_searchBar);

    m_errorLabel = textLabel(QString(), theme.text.bodyMedium, theme.colors.error, content);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setContentsMargins(0, 0, 0, 12);
    column->addWidget(m_errorLabel);

    m_model = new BrowserItemsModel(this);
    auto* delegate = new BrowserRowDelegate(this);
    m_list = new QListView(content);
    m_list->setModel(m_model);
    m_list->setItemDelegate(delegate);
    m_list->setAccessibleName(QStringLiteral("SharePoint items"));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    // The list never edits or selects. Ticks come from the model's selection ids, and presses
    // arrive through the delegate's rowPressed.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    applyThinScrollBarStyle(m_list->verticalScrollBar());
    connect(delegate, &BrowserRowDelegate::rowPressed, this, &SharepointFileBrowserPage::pressRow);
    column->addWidget(m_list, 1);
    // The empty text and the list share the same stretch, and _buildContent shows only one of them
    // at a time.
    m_empty = textLabel(QString(), theme.text.bodyMedium, onSurfaceAt(160), content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    column->addWidget(m_empty, 1);

    m_footer = new QWidget(content);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 16, 0, 0);
    m_counter = textLabel(QString(), theme.text.bodyMedium, onSurfaceAt(180), m_footer);
    footer->addWidget(m_counter, 1);
    QIcon upload = sharepoint_icons::cloudUpload(18, theme.colors.onPrimary);
    // A dimmed pixmap for the disabled state makes the icon fade with the button while nothing is
    // chosen.
    upload.addPixmap(sharepoint_icons::cloudUpload(18, QColor(0, 0, 0, 97)).pixmap(36, 36),
                     QIcon::Disabled);
    m_submit = raisedButton(
        QStringLiteral("Add to Cache"), upload, true,
        [self] {
            if (self)
                self->_submitFiles();
        },
        m_footer);
    footer->addWidget(m_submit);
    column->addWidget(m_footer);

    // The shared frame layout is copied so that only this page's card padding changes.
    SettingsFrameLayout layout = settings_frame::sharepointFileBrowser;
    layout.cardPadding = 24;
    m_frame = new SettingsPageFrame(
        layout, content,
        // Whatever the page waits for, the back arrow works: the step under way is abandoned.
        [self] {
            if (self)
                startDetached(self->_handleBack(), "Stepping back failed");
        },
        this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    redraw();
    // browse() sets the busy flag and redraws through _clearError before awaiting, so the sites
    // text that the first redraw showed gives way to the busy layer.
    startDetached(_loadSites(), "Loading the SharePoint sites failed");
}

QLabel* SharepointFileBrowserPage::emptyLabel() const {
    // isHidden reflects this page's own hide() call, not whether a parent is visible.
    return m_empty->isHidden() ? nullptr : m_empty;
}

QString SharepointFileBrowserPage::driveId() const {
    // An empty id means no library is open. The folder and search steps then return without a
    // request.
    return m_selectedDrive ? entry_fields::id(*m_selectedDrive, "drive_id").value_or(QString())
                           : QString();
}

void SharepointFileBrowserPage::_setLoading(bool loading) {
    m_busy = loading;
    redraw();
}

// _clearError goes through here, so clearing the error also redraws.
void SharepointFileBrowserPage::_setError(std::optional<QString> text) {
    m_error = std::move(text);
    redraw();
}

// Only the search state is reset here. The field keeps its text until leaveSearch clears it.
void SharepointFileBrowserPage::endSearch() {
    m_searching = false;
    m_searchResults = shareEntries(Json::array());
}

void SharepointFileBrowserPage::leaveSearch() {
    endSearch();
    const QSignalBlocker quiet(m_search);
    m_search->clear();
}

void SharepointFileBrowserPage::redraw() {
    // The frame's busy layer follows m_busy on every redraw.
    m_frame->setBusy(m_busy);
    _buildHeader();
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_errorLabel->show();
    } else {
        m_errorLabel->hide();
    }
    _buildContent();
    _buildFooter();
}

void SharepointFileBrowserPage::_buildHeader() {
    // The title shows on sites and libraries, the subtitle only on libraries, and the breadcrumb
    // and search bar only inside a library. The clear action follows the field's text.
    const bool folder = m_step == _BrowserStep::folder;
    m_title->setVisible(!folder);
    m_subtitle->setVisible(m_step == _BrowserStep::drives);
    m_breadcrumb->setVisible(folder);
    m_searchBar->setVisible(folder);
    m_clear->setVisible(!m_search->text().isEmpty());
    if (m_step == _BrowserStep::sites)
        m_title->setText(QStringLiteral("Select a Site"));
    if (m_step == _BrowserStep::drives) {
        m_title->setText(QStringLiteral("Select a Document Library"));
        m_subtitle->setText(
            m_selectedSite ? entry_fields::text(*m_selectedSite, "group_name").value_or(QString())
                           : QString());
    }
    if (folder) {
        const auto name =
            m_selectedDrive ? entry_fields::text(*m_selectedDrive, "name") : std::nullopt;
        QStringList folders;
        for (const _BreadcrumbItem& item : std::as_const(m_path))
            folders.append(item.name);
        // A library without a name is shown as "Root".
        const QString root = name && !name->isEmpty() ? *name : QStringLiteral("Root");
        // For example, library "Docs" with the path [A, B] gives the steps ["Docs", "A", "B"]. The
        // bar is reset only when these steps differ, so ticking a file leaves it alone.
        if (m_breadcrumb->steps() != QStringList{root} + folders)
            m_breadcrumb->setPath(root, folders);
    }
}

void SharepointFileBrowserPage::_buildContent() {
    const SharedEntries* shown = &m_sites;
    BrowserRowKind kind = BrowserRowKind::site;
    QString emptyText = QStringLiteral("No sites found. Ensure SharePoint is connected.");
    if (m_step == _BrowserStep::drives) {
        shown = &m_drives;
        kind = BrowserRowKind::drive;
        emptyText = QStringLiteral("No document libraries found for this site.");
    } else if (m_step == _BrowserStep::folder) {
        // While searching, the results replace the folder's items in the list. The items
        // themselves stay in m_folderItems for when the search ends.
        shown = m_searching ? &m_searchResults : &m_folderItems;
        kind = BrowserRowKind::item;
        emptyText = m_searching ? QStringLiteral("No results found.")
                                : QStringLiteral("This folder is empty.");
    }
    // The list is rebuilt only when it shows another list, not for a tick.
    if (m_model->kind() != kind || m_model->entries() != *shown)
        m_model->setEntries(kind, *shown);
    // Ticks are matched by file id, so a file chosen in another folder is still ticked wherever it
    // appears.
    m_model->setSelection(m_selected.ids());
    // During a step, an empty list keeps the list view instead of the empty text. On the first
    // load, for example, "No sites found" does not appear before the answer arrives.
    const bool empty = (*shown)->empty() && !m_busy;
    m_empty->setText(emptyText);
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
}

void SharepointFileBrowserPage::_buildFooter() {
    // The footer exists only inside a library. With five files chosen it reads "5 / 5 files
    // selected" in the error colour, and the button is enabled from one file upward.
    m_footer->setVisible(m_step == _BrowserStep::folder);
    const int count = m_selected.size();
    m_counter->setText(QStringLiteral("%1 / %2 files selected").arg(count).arg(kSelectionLimit));
    setColour(m_counter, count >= kSelectionLimit ? darkTheme().colors.error : onSurfaceAt(180));
    m_submit->setEnabled(count > 0);
}

// The callers pass their steps as locals: GCC 12 mishandles temporaries inside a co_await
// expression.
QCoro::Task<> SharepointFileBrowserPage::browse(std::function<QCoro::Task<Json>()> request,
                                                std::function<void(Json&)> apply) {
    // For example, opening a site starts run 3, and a back press raises the counter to 4. When run
    // 3's answer arrives, 3 differs from 4, so the answer is dropped. The busy state the back
    // press already cleared is left as it is.
    const QPointer<SharepointFileBrowserPage> self(this);
    const quint64 run = ++m_browseRun;
    m_busy = true;
    _clearError();
    std::optional<QString> failure;
    try {
        Json answer = co_await request();
        // This check before apply keeps a stale answer from overwriting the level the user has
        // moved to.
        if (!self || run != m_browseRun)
            co_return;
        // The callbacks that read a member take it with listOf before changing anything, so a
        // malformed answer throws while the page is still unchanged.
        apply(answer);
    } catch (const AppError& e) {
        failure = withoutException(e.text());
    }
    // Checked again after the catch, so a stale failure is not shown either.
    if (!self || run != m_browseRun)
        co_return;
    // A success clears any earlier error, because failure stays empty.
    m_error = failure;
    m_busy = false;
    redraw();
}

QCoro::Task<> SharepointFileBrowserPage::_loadSites() {
    // The token and ids are copied into locals so that the request lambdas hold their own values.
    const QString token = m_jwt;
    const std::function<QCoro::Task<Json>()> request = [token] {
        return wembra_ai_handler::browseSharepointSites(token);
    };
    // Here the whole answer is the sites list. The other levels take a member of their answer.
    const std::function<void(Json&)> apply = [this](Json& sites) {
        m_sites = shareEntries(std::move(sites));
        m_step = _BrowserStep::sites;
    };
    co_await browse(request, apply);
}

QCoro::Task<> SharepointFileBrowserPage::_selectSite(Json site) {
    // A site without "site_id" is ignored: no request is sent and the page is never marked busy.
    const auto id = entry_fields::id(site, "site_id");
    if (!id)
        co_return;
    const QString token = m_jwt;
    const QString siteId = *id;
    const std::function<QCoro::Task<Json>()> request = [token, siteId] {
        return wembra_ai_handler::browseSharepointDrives(token, siteId);
    };
    // The site is recorded only when its libraries arrive, so a failed open stays on the sites
    // level with the error shown.
    const std::function<void(Json&)> apply = [this, site](Json& answer) {
        Json drives = listOf(answer, "drives");
        m_selectedSite = site;
        m_drives = shareEntries(std::move(drives));
        m_step = _BrowserStep::drives;
    };
    co_await browse(request, apply);
}

QCoro::Task<> SharepointFileBrowserPage::_selectDrive(Json drive) {
    const auto id = entry_fields::id(drive, "drive_id");
    if (!id)
        co_return;
    const QString token = m_jwt;
    const QString drive_id = *id;
    const std::function<QCoro::Task<Json>()> request = [token, drive_id] {
        return wembra_ai_handler::browseSharepointFolder(token, drive_id, std::nullopt);
    };
    // Opening a library starts at its root: the path and any search from an earlier library are
    // dropped.
    const std::function<void(Json&)> apply = [this, drive](Json& answer) {
        Json items = listOf(answer, "items");
        m_selectedDrive = drive;
        m_folderItems = shareEntries(std::move(items));
        m_path.clear();
        leaveSearch();
        m_step = _BrowserStep::folder;
    };
    co_await browse(request, apply);
}

QCoro::Task<> SharepointFileBrowserPage::_navigateIntoFolder(Json folder) {
    const auto id = entry_fields::id(folder, "item_id");
    const QString drive_id = driveId();
    // A folder without an id, or no open library, is ignored.
    if (!id || drive_id.isEmpty())
        co_return;
    const QString token = m_jwt;
    const QString itemId = *id;
    const QString name = entry_fields::name(folder, "name");
    const std::function<QCoro::Task<Json>()> request = [token, drive_id, itemId] {
        return wembra_ai_handler::browseSharepointFolder(token, drive_id, itemId);
    };
    // For example, opening B with the path [A] gives the path [A, B].
    const std::function<void(Json&)> apply = [this, itemId, name](Json& answer) {
        Json items = listOf(answer, "items");
        m_path.append({itemId, name});
        m_folderItems = shareEntries(std::move(items));
        leaveSearch();
    };
    co_await browse(request, apply);
}

QCoro::Task<> SharepointFileBrowserPage::_navigateToBreadcrumb(int index) {
    const QString drive_id = driveId();
    // An index past the path is ignored, and any negative index means the library root. For
    // example, with the path [A, B, C], index 1 requests B's items and cuts the path to [A, B].
    if (drive_id.isEmpty() || index >= m_path.size())
        co_return;
    const QString token = m_jwt;
    std::optional<QString> itemId;
    if (index >= 0)
        itemId = m_path[index].itemId;
    const std::function<QCoro::Task<Json>()> request = [token, drive_id, itemId] {
        return wembra_ai_handler::browseSharepointFolder(token, drive_id, itemId);
    };
    const std::function<void(Json&)> apply = [this, index](Json& answer) {
        Json items = listOf(answer, "items");
        if (index < 0)
            m_path.clear();
        else
            m_path.resize(index + 1);
        m_folderItems = shareEntries(std::move(items));
        leaveSearch();
    };
    co_await browse(request, apply);
}

QCoro::Task<> SharepointFileBrowserPage::_performSearch(QString text) {
    // A blank or whitespace-only query ends the search locally, with no request.
    const QString query = text.trimmed();
    const QString drive_id = driveId();
    if (query.isEmpty()) {
        endSearch();
        redraw();
        co_return;
    }
    if (drive_id.isEmpty())
        co_return;
    const QString token = m_jwt;
    const std::function<QCoro::Task<Json>()> request = [token, drive_id, query] {
        return wembra_ai_handler::searchSharepointDrive(token, drive_id, query);
    };
    const std::function<void(Json&)> apply = [this](Json& answer) {
        // Results are kept apart from m_folderItems, which stays untouched.
        m_searchResults = shareEntries(listOf(answer, "items"));
        m_searching = true;
    };
    co_await browse(request, apply);
}

QCoro::Task<> SharepointFileBrowserPage::_handleBack() {
    // A back press during a step abandons it: raising the counter makes its answer be dropped, and
    // back then acts on the level still shown.
    if (m_busy) {
        ++m_browseRun;
        m_busy = false;
        redraw();
    }
    switch (m_step) {
    case _BrowserStep::folder:
        // The first back press inside a search only leaves the search.
        if (m_searching) {
            leaveSearch();
            redraw();
            co_return;
        }
        if (!m_path.isEmpty()) {
            // For example, the path [A, B] goes to index 0, which opens A, and the path [A] goes
            // to -1, which opens the root. This is a new step, so another back press can abandon
            // it.
            co_await _navigateToBreadcrumb(int(m_path.size()) - 2);
            co_return;
        }
        // The libraries list kept from before is shown again without a request.
        m_step = _BrowserStep::drives;
        m_folderItems = shareEntries(Json::array());
        m_selectedDrive.reset();
        m_path.clear();
        redraw();
        co_return;
    case _BrowserStep::drives:
        // The sites list kept from before is shown again without a request.
        m_step = _BrowserStep::sites;
        m_drives = shareEntries(Json::array());
        m_selectedSite.reset();
        redraw();
        co_return;
    case _BrowserStep::sites:
        // Back on the sites level leaves the page.
        m_router.go(kCacheStatus);
        co_return;
    }
}

bool SharepointFileBrowserPage::_isSelected(const Json& item) const {
    return m_selected.contains(item);
}

void SharepointFileBrowserPage::_toggleSelection(const Json& item) {
    // A sixth file is ignored by the choice, and the redraw updates the ticks and the counter.
    m_selected.toggle(item);
    redraw();
}

void SharepointFileBrowserPage::_submitFiles() {
    if (m_selected.isEmpty())
        return;
    // The submission belongs to the window because the page is left right after it starts. Its
    // outcome appears later on whatever screen the window shows.
    CacheSubmission::start(window(), m_jwt, m_selected.cacheFiles());
    CustomPopupDialog::show(this,
                            QStringLiteral("Files are being processed, please come back later."),
                            QStringLiteral("Processing Files"));
    m_router.go(kCacheStatus);
}

void SharepointFileBrowserPage::pressRow(int row) {
    // Presses are ignored while busy, outside the rows, or on rows the model marks as not enabled.
    if (m_busy || row < 0 || row >= m_model->rowCount() || !m_model->look(row).enabled)
        return;
    const Json entry = m_model->entry(row);
    // The model's kind matches the level shown, because _buildContent sets it on each redraw.
    switch (m_model->kind()) {
    case BrowserRowKind::site:
        startDetached(_selectSite(entry), "Opening a site failed");
        return;
    case BrowserRowKind::drive:
        startDetached(_selectDrive(entry), "Opening a library failed");
        return;
    case BrowserRowKind::item:
        // A folder opens, while any other item is chosen or let go.
        if (entry_fields::flag(entry, "is_folder"))
            startDetached(_navigateIntoFolder(entry), "Opening a folder failed");
        else
            _toggleSelection(entry);
        return;
    }
}
