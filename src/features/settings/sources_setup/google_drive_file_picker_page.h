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
    // The files of an answer (none when it named no files) become the list's rows: their names
    // are all that is read of them, once per answer rather than on every redraw.
    void showFiles(const std::optional<Json>& files);

    AuthProvider& m_auth;
    AppRouter& m_router;
    HandlerServices m_services;
    bool m_busy = false;
    bool m_pickerOpened = false;
    int m_loadTag = 0;

    SettingsPageFrame* m_frame = nullptr;
    RoundButtonWidget* m_headerButton = nullptr;
    QStringListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyLabel = nullptr;
};
