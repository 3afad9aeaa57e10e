#pragma once

#include "features/settings/cache_status/cached_files_view.h"

#include <QWidget>

#include <qcorotask.h>

class AppRouter;
class AuthProvider;
class CacheActionDelegate;
class CachedFilesModel;
class QLabel;
class QPushButton;
class QTableView;
class QVariantAnimation;
class SeenLoop;
class SettingsPageFrame;

// "/settings/cache-status": the state of the service's SharePoint file cache and its files,
// with a removal per file (each with its own progress, several at once) and the way to the file
// browser. The status is loaded when the screen opens and on "Reload"; work that ends after the
// screen has gone changes nothing.
class CacheStatusScreen : public QWidget {
    Q_OBJECT

public:
    // The table shows this many rows at most and scrolls beyond.
    static constexpr int kVisibleRows = 10;

    CacheStatusScreen(AuthProvider& auth, AppRouter& router, QWidget* parent = nullptr);

    const QString& statusText() const { return m_status; }
    bool isBusy() const { return m_busy; }
    SettingsPageFrame* frame() const { return m_frame; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QPushButton* reloadButton() const { return m_reload; }
    QPushButton* addButton() const { return m_add; }
    QTableView* table() const { return m_table; }
    CachedFilesModel* files() const { return m_model; }
    // The empty text while it shows; nullptr otherwise.
    QLabel* emptyLabel() const;

    QCoro::Task<> checkCacheStatus();
    QCoro::Task<> _loadSiteNames();
    QCoro::Task<> _deleteFile(QString fileId);

protected:
private:
    void redraw();
    void applyTurn();
    void setBusy(bool busy);
    void showFailure();

    AuthProvider& m_auth;
    AppRouter& m_router;
    const QString m_userJWT;
    QString m_status = QStringLiteral("Pending");
    bool m_busy = false;

    SettingsPageFrame* m_frame = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_reload = nullptr;
    QPushButton* m_add = nullptr;
    CachedFilesModel* m_model = nullptr;
    CacheActionDelegate* m_delegate = nullptr;
    CachedFilesView* m_table = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyLabel = nullptr;
    QVariantAnimation* m_turn = nullptr;
    SeenLoop* m_turning = nullptr;
};
