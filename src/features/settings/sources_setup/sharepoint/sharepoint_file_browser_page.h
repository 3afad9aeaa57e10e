#pragma once

#include "core/json.h"
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_file_choice.h"

#include <QList>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class AppRouter;
class AuthProvider;
class BreadcrumbBar;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class SettingsPageFrame;

// The level the browser shows.
enum class _BrowserStep { sites, drives, folder };

// One opened folder below a library's root.
struct _BreadcrumbItem {
    QString itemId;
    QString name;
};

// "/settings/cache-status/browse": walks the connected SharePoint tenant (sites, a site's
// libraries, a library's folders), searches a library, and hands up to five chosen files to
// the service's cache. The choice is kept across folders, libraries and sites. Every request
// covers the page with the busy layer; a failure is shown above the list and changes nothing
// else. Answers that arrive after the page has gone change nothing.
class SharepointFileBrowserPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSelectionLimit = SharepointFileChoice::kLimit;

    SharepointFileBrowserPage(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    _BrowserStep step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString>& errorText() const { return m_error; }
    bool isSearching() const { return m_searching; }
    const QList<_BreadcrumbItem>& path() const { return m_path; }
    const QList<Json>& selectedFiles() const { return m_selected.files(); }
    const Json& folderItems() const { return *m_folderItems; }
    SettingsPageFrame* frame() const { return m_frame; }
    QListView* list() const { return m_list; }
    BrowserItemsModel* items() const { return m_model; }
    BreadcrumbBar* breadcrumb() const { return m_breadcrumb; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* headerTitle() const { return m_title; }
    QLabel* counterLabel() const { return m_counter; }
    QPushButton* submitButton() const { return m_submit; }
    // The text in place of an empty list while it shows; nullptr otherwise.
    QLabel* emptyLabel() const;

    QCoro::Task<> _loadSites();
    QCoro::Task<> _selectSite(Json site);
    QCoro::Task<> _selectDrive(Json drive);
    QCoro::Task<> _navigateIntoFolder(Json folder);
    QCoro::Task<> _navigateToBreadcrumb(int index);
    QCoro::Task<> _performSearch(QString text);
    QCoro::Task<> _handleBack();
    void _toggleSelection(const Json& item);
    bool _isSelected(const Json& item) const;
    void _submitFiles();
    // Clicks the row of the list shown, as the user would.
    void pressRow(int row);

private:
    QCoro::Task<> browse(std::function<QCoro::Task<Json>()> request,
                         std::function<void(Json&)> apply);
    void _setLoading(bool loading);
    void _setError(std::optional<QString> text);
    void _clearError() { _setError(std::nullopt); }
    void endSearch();
    // Ends the search and empties its field, without the field's own handlers.
    void leaveSearch();
    void redraw();
    void _buildHeader();
    void _buildContent();
    void _buildFooter();
    QString driveId() const;

    AppRouter& m_router;
    const QString m_jwt;
    _BrowserStep m_step = _BrowserStep::sites;
    bool m_busy = false;
    // Counts the browse steps started; a step's answer is applied only while it is the last one
    // (the back arrow abandons a step still under way).
    quint64 m_browseRun = 0;
    std::optional<QString> m_error;
    SharedEntries m_sites = shareEntries(Json::array());
    std::optional<Json> m_selectedSite;
    SharedEntries m_drives = shareEntries(Json::array());
    std::optional<Json> m_selectedDrive;
    SharedEntries m_folderItems = shareEntries(Json::array());
    QList<_BreadcrumbItem> m_path;
    bool m_searching = false;
    SharedEntries m_searchResults = shareEntries(Json::array());
    SharepointFileChoice m_selected;

    SettingsPageFrame* m_frame = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    BreadcrumbBar* m_breadcrumb = nullptr;
    QWidget* m_searchBar = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QLabel* m_errorLabel = nullptr;
    BrowserItemsModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_submit = nullptr;
};
