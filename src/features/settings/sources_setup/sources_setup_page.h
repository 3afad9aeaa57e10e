#pragma once

#include "components/guide/guide_targets.h"
#include "components/guide/interactive_guide_step.h"
#include "datasources/data_source_handler.h"
#include "datasources/handler_services.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class AppRouter;
class AuthProvider;
class QLabel;
class QPushButton;
class SettingsPageFrame;
class SourceGridWidget;
class StatusLegendWidget;
class AnimatedLogoWidget;

// "/settings/sources-setup": one tile per data source framed in its status's colour, connected
// sources first, with the legend of the colours. Every source is checked when the page opens
// and again on each refresh signal; a tile opens its source's settings page. The page carries
// the middle stage of the guided tour.
class SourcesSetupPage : public QWidget {
    Q_OBJECT

public:
    enum class LoadState { loading, failed, ready };

    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kFirstTileKey = QStringLiteral("firstTile");
    static inline const QString kLegendKey = QStringLiteral("legend");

    SourcesSetupPage(AuthProvider& auth, AppRouter& router, bool startGuide,
                     std::optional<QString> guideSource,
                     HandlerServices services = HandlerServices::platform(),
                     QWidget* parent = nullptr);

    // The route keys of the connectors in the order the tiles show them.
    QStringList tileKeys() const;
    const std::vector<std::unique_ptr<DataSourceHandler>>& handlers() const { return m_handlers; }
    LoadState loadState() const { return m_loadState; }
    bool statusesLoaded() const { return m_statusesLoaded; }
    bool refreshRunning() const { return m_refreshRunning; }
    bool guideStarted() const { return m_guideStarted; }
    SettingsPageFrame* frame() const { return m_frame; }
    QLabel* title() const { return m_title; }
    QPushButton* guideButton() const { return m_guideButton; }
    QLabel* errorLine() const { return m_error; }
    AnimatedLogoWidget* loadingLogo() const { return m_loading; }
    SourceGridWidget* grid() const { return m_grid; }
    StatusLegendWidget* legend() const { return m_legend; }
    const GuideTargets& guideTargets() const { return m_targets; }

    void _handleSourceTap(const QString& key);
    std::optional<QString> _resolveGuideSourceKey() const;
    QString _resolveGuideSourceName(const std::optional<QString>& key) const;
    QList<InteractiveGuideStep> _buildGuideSteps();
    QCoro::Task<> _startInteractiveGuide();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Checks all connectors at once; fails with the first failure, otherwise sorts them.
    QCoro::Task<> handlersUpdateStatus();
    QCoro::Task<> runStatusLoad(bool refresh);
    void _handleRefreshSignal();
    void _maybeStartGuideIfReady();
    void redraw();
    void placeLegend();

    AuthProvider& m_auth;
    AppRouter& m_router;
    const bool m_startGuide;
    const std::optional<QString> m_guideSource;
    std::vector<std::unique_ptr<DataSourceHandler>> m_handlers;
    LoadState m_loadState = LoadState::loading;
    QString m_loadFailure;
    int m_loadGeneration = 0;
    bool m_statusesLoaded = false;
    bool m_refreshRunning = false;
    bool m_guideStarted = false;
    std::optional<QString> m_guideSourceKey;
    GuideTargets m_targets;

    SettingsPageFrame* m_frame;
    QLabel* m_title;
    QPushButton* m_guideButton;
    AnimatedLogoWidget* m_loading;
    QLabel* m_error;
    SourceGridWidget* m_grid;
    StatusLegendWidget* m_legend;
};
