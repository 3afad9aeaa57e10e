#pragma once

#include "core/json.h"
#include "datasources/handler_services.h"

#include <QWidget>

#include <qcorotask.h>

#include <optional>

class AppRouter;
class AuthProvider;
class QLabel;
class QListView;
class QStringListModel;
class RoundButtonWidget;
class SettingsPageFrame;

// "/settings/sources-setup/google-drive/google-drive-picker": the Google Drive files the firm
// chose for the assistant, by name, and "Add Files", which opens the maker's picker page in the
// browser; "Check files" then loads the list again.
class GoogleDriveFilePickerPage : public QWidget {
    Q_OBJECT

public:
    static inline const QString kAddFiles = QStringLiteral("Add Files");
    static inline const QString kCheckFiles = QStringLiteral("Check files");

    GoogleDriveFilePickerPage(AuthProvider& auth, AppRouter& router,
                              HandlerServices services = HandlerServices::platform(),
                              QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool pickerOpened() const { return m_pickerOpened; }
    // Nothing when the service's answer named no files.
    const std::optional<Json>& files() const { return m_files; }
    SettingsPageFrame* frame() const { return m_frame; }
    RoundButtonWidget* headerButton() const { return m_headerButton; }
    QListView* fileList() const { return m_list; }
    // The empty text while it stands in place of the list; nullptr otherwise.
    QLabel* emptyLabel() const;

    QCoro::Task<> _loadGoogleDriveFiles();
    void addFiles();
    void setLoading(bool loading);

private:
    void redraw();

    AuthProvider& m_auth;
    AppRouter& m_router;
    HandlerServices m_services;
    bool m_busy = false;
    bool m_pickerOpened = false;
    std::optional<Json> m_files = Json::array();
    int m_loadTag = 0;

    SettingsPageFrame* m_frame = nullptr;
    RoundButtonWidget* m_headerButton = nullptr;
    QStringListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyLabel = nullptr;
};
