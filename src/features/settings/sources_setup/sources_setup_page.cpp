/*
 * Builds the data sources overview: a title, an intro, a guide button, then a loading logo, an
 * error line and a tile grid, with a status legend floating over the bottom right corner. The
 * constructor makes one handler per registry key and starts a status load. Each load checks all
 * handlers at once, sorts them, sets the load state and calls redraw, which shows only the part
 * that matches that state and rebuilds every tile from the handlers. Each load takes a new
 * generation number, and only the newest load may change the state. The refresh signal starts
 * another load unless a refresh is already running. Once statuses have loaded the guided tour may
 * start; its steps point at widgets stored in m_targets.
 */
#include "features/settings/sources_setup/sources_setup_page.h"

#include "components/animated_logo_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "components/text_label.h"
#include "core/app_error.h"
#include "core/task_utils.h"
#include "datasources/data_source_registry.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/guide_start_button.h"
#include "features/settings/sources_setup/source_button_widget.h"
#include "features/settings/sources_setup/source_grid_widget.h"
#include "features/settings/sources_setup/source_order.h"
#include "features/settings/sources_setup/sources_refresh_signal.h"
#include "features/settings/sources_setup/status_legend_widget.h"
#include "providers/auth_provider.h"
#include "shell/router/app_router.h"
#include "theme/dark_theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kLegendRight = 16;
constexpr int kLegendBottom = 48;

// Takes the font by value, so the theme's font stays unchanged and a bold copy is returned.
QFont bold(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

SourcesSetupPage::SourcesSetupPage(AuthProvider& auth, AppRouter& router, bool startGuide,
                                   std::optional<QString> guideSource, HandlerServices services,
                                   QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_router(router)
    , m_startGuide(startGuide)
    , m_guideSource(std::move(guideSource)) {
    setAccessibleName(QStringLiteral("Data Sources"));
    const AppTheme& theme = darkTheme();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = textLabel(QStringLiteral("Data Sources"), bold(theme.text.titleLarge),
                        theme.colors.onSurface, content);
    column->addWidget(m_title, 0, Qt::AlignLeft);
    // Registered as a guide target so that the tour's first step can point at the title.
    m_targets.set(kTitleKey, m_title);
    column->addSpacing(15);
    QLabel* intro = textLabel(QStringLiteral("Please connect your data sources with your "
                                             "Administrator account details.\nClick an icon to "
                                             "manage that data source."),
                              theme.text.bodyMedium, theme.colors.onSurface, content);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(6);
    // The button's callback may outlive the page; the QPointer turns null when the page is
    // destroyed, and a click then does nothing.
    const QPointer<SourcesSetupPage> self(this);
    m_guideButton = makeGuideStartButton(
        [self] {
            if (self)
                startDetached(self->_startInteractiveGuide(), "Sources guide");
        },
        content);
    column->addWidget(m_guideButton, 0, Qt::AlignLeft);
    column->addSpacing(15);

    m_loading = new AnimatedLogoWidget(content);
    column->addWidget(m_loading, 0, Qt::AlignHCenter);
    m_error = textLabel(QString(), theme.text.bodyMedium, theme.colors.error, content);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    column->addWidget(m_error);
    m_grid = new SourceGridWidget(content);
    column->addWidget(m_grid, 0, Qt::AlignHCenter);

    m_frame = new SettingsPageFrame(
        settings_frame::sourcesOverview, content, [this] { goToSettings(m_router); }, this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
    // The legend is a child of the page but not in its layout, so it floats above the frame and
    // placeLegend positions it by hand.
    m_legend = new StatusLegendWidget(this);
    m_targets.set(kLegendKey, m_legend);
    placeLegend();

    // Not awaited, so the status load started below does not wait for the authorizations to
    // reload.
    startDetached(m_auth.updateDatasourceAuth(), "Reloading the source authorizations failed");
    // Handlers start in registry order; the first successful load sorts them.
    for (const QString& key : DataSourceRegistry::keys())
        m_handlers.push_back(DataSourceRegistry::create(key, m_auth, services));
    redraw();
    startDetached(runStatusLoad(false), "Checking the sources failed");
    // Connected after the first load has started, while m_refreshRunning is still false, so an
    // early signal starts a second load with a higher generation. The first load's result is then
    // dropped.
    connect(&sourcesRefreshSignal(), &SourcesRefreshSignal::changed, this,
            &SourcesSetupPage::_handleRefreshSignal);
}

QStringList SourcesSetupPage::tileKeys() const {
    QStringList keys;
    for (const auto& handler : m_handlers)
        keys.append(handler->key());
    return keys;
}

void SourcesSetupPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The legend is outside the layout, so every resize must move it again.
    placeLegend();
}

// Anchors the legend to the bottom right corner, e.g. a page of 800x600 and a legend of 180x90
// give x = 800-16-180 = 604 and y = 600-48-90 = 462. raise keeps it above the frame, which is its
// sibling.
void SourcesSetupPage::placeLegend() {
    m_legend->adjustSize();
    m_legend->move(width() - kLegendRight - m_legend->width(),
                   height() - kLegendBottom - m_legend->height());
    m_legend->raise();
}

QCoro::Task<> SourcesSetupPage::handlersUpdateStatus() {
    const QPointer<SourcesSetupPage> self(this);
    // All nine are started before the first is waited for, so they run at the same time.
    std::vector<QCoro::Task<>> checks;
    for (const auto& handler : m_handlers)
        checks.push_back(handler->checkStatus());
    // Keeps only the first exception but still awaits every check, so each check finishes before
    // the task ends; later failures are dropped.
    std::exception_ptr firstFailure;
    for (QCoro::Task<>& check : checks) {
        try {
            co_await std::move(check);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    // Rethrown before sorting, so a failed load leaves the tiles in their previous order.
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    // The page may have been destroyed during the awaits, so sorting goes through the guarded
    // pointer.
    if (self)
        source_order::sortHandlers(self->m_handlers);
}

QCoro::Task<> SourcesSetupPage::runStatusLoad(bool refresh) {
    const QPointer<SourcesSetupPage> self(this);
    // Example: the first load takes generation 1 and a refresh takes 2. When load 1 ends, 1 != 2,
    // so it returns without touching the state.
    const int generation = ++m_loadGeneration;
    m_loadState = LoadState::loading;
    redraw();
    std::optional<QString> failure;
    try {
        co_await handlersUpdateStatus();
    } catch (const AppError& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // Cleared before the generation check, so even a load that was overtaken lets the next signal
    // start a refresh.
    if (refresh)
        m_refreshRunning = false;
    // A later load took over the status area; its own end shows its result.
    if (generation != m_loadGeneration)
        co_return;
    m_loadState = failure ? LoadState::failed : LoadState::ready;
    m_loadFailure = failure.value_or(QString());
    // Set on failure too, so the guide can still start after a failed load.
    m_statusesLoaded = true;
    redraw();
    _maybeStartGuideIfReady();
}

// Holds the guide back until the refresh ends, because m_statusesLoaded is false while it runs.
void SourcesSetupPage::_handleRefreshSignal() {
    // A signal during a refresh is dropped, not queued.
    if (m_refreshRunning)
        return;
    m_refreshRunning = true;
    m_statusesLoaded = false;
    startDetached(runStatusLoad(true), "Checking the sources failed");
}

void SourcesSetupPage::redraw() {
    m_loading->setVisible(m_loadState == LoadState::loading);
    m_error->setVisible(m_loadState == LoadState::failed);
    // The text is set even while the line is hidden; m_loadFailure stays empty unless the last
    // load failed.
    m_error->setText(QStringLiteral("Something went wrong: ") + m_loadFailure);
    m_grid->setVisible(m_loadState == LoadState::ready);
    // Tiles are rebuilt only in the ready state; loading and failed states keep the grid hidden.
    if (m_loadState != LoadState::ready)
        return;
    const QPointer<SourcesSetupPage> self(this);
    QList<SourceButtonWidget*> tiles;
    for (const auto& handler : m_handlers) {
        const QString key = handler->key();
        // The callback captures the key, not the handler, so it still finds the right handler
        // after the handlers are sorted again.
        DataSource source{handler->name(), handler->iconPath(), handler->status(), [self, key] {
                              if (self)
                                  self->_handleSourceTap(key);
                          }};
        tiles.append(new SourceButtonWidget(std::move(source)));
    }
    m_grid->setTiles(tiles);
    // Tiles are new on every redraw, so the guide target is updated each time; it is null when
    // there are no handlers.
    m_targets.set(kFirstTileKey, tiles.isEmpty() ? nullptr : tiles.first());
}

void SourcesSetupPage::_handleSourceTap(const QString& key) {
    for (const auto& handler : m_handlers) {
        if (handler->key() != key)
            continue;
        const SourceStatus status = handler->status();
        // Example: a needsSetup tile opens its settings path with authStarted=true, while a
        // connected tile opens it with false. The guide flag is always false here.
        const bool authStarted =
            status == SourceStatus::notConnected || status == SourceStatus::needsSetup;
        m_router.go(source_order::sourceSettingsPath(key, authStarted, false));
        // A key that matches no handler leaves the route unchanged.
        return;
    }
}

void SourcesSetupPage::_maybeStartGuideIfReady() {
    // Starts at most once per page, only when the page was opened with the guide asked for and
    // statuses have loaded.
    if (!m_startGuide || m_guideStarted || !m_statusesLoaded)
        return;
    m_guideStarted = true;
    // After the next frame, and only while the page is still shown.
    const QPointer<SourcesSetupPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->isVisible())
                startDetached(self->_startInteractiveGuide(), "Sources guide");
        },
        Qt::QueuedConnection);
}

std::optional<QString> SourcesSetupPage::_resolveGuideSourceKey() const {
    // The requested source wins only if some handler has its key. Otherwise the first handler is
    // used, which is the first in the sorted order once a load has succeeded.
    if (m_guideSource) {
        for (const auto& handler : m_handlers) {
            if (handler->key() == *m_guideSource)
                return handler->key();
        }
    }
    // With no handlers there is no key, and the last step's forward action then routes nowhere.
    if (m_handlers.empty())
        return std::nullopt;
    return m_handlers.front()->key();
}

QString SourcesSetupPage::_resolveGuideSourceName(const std::optional<QString>& key) const {
    if (key) {
        for (const auto& handler : m_handlers) {
            if (handler->key() == *key)
                return handler->name();
        }
    }
    // Fallback when there is no key or no handler matches it.
    return QStringLiteral("a data source");
}

QList<InteractiveGuideStep> SourcesSetupPage::_buildGuideSteps() {
    // Stored so the last step and any later reads use the same key that this tour was built with.
    m_guideSourceKey = _resolveGuideSourceKey();
    const auto step = [](QString key, QString title, QString text) {
        InteractiveGuideStep made;
        made.targetKey = std::move(key);
        made.title = std::move(title);
        made.description = std::move(text);
        return made;
    };
    QList<InteractiveGuideStep> steps;
    steps.append(step(kTitleKey, QStringLiteral("This is your Data Sources screen"),
                      QStringLiteral("Use this page to manage all source connectors that Ask "
                                     "Wembra can query.")));
    steps.append(step(kFirstTileKey, QStringLiteral("Each icon is a source"),
                      QStringLiteral("Click a source tile to open its settings page and run "
                                     "connection actions.")));
    InteractiveGuideStep legend = step(kLegendKey, QStringLiteral("Use the status legend"),
                                       QStringLiteral("This legend explains each border color so "
                                                      "you can quickly understand source health."));
    legend.tooltipPosition = InteractiveGuideTooltipPosition::top;
    steps.append(legend);
    // Points at the first tile again; its forward action ends this page's tour and opens the
    // source's settings with guide=true, so the tour goes on there.
    InteractiveGuideStep next =
        step(kFirstTileKey, QStringLiteral("Continue into source settings"),
             QStringLiteral("Press Continue to open ") + _resolveGuideSourceName(m_guideSourceKey) +
                 QStringLiteral(" settings and keep the guide going there."));
    next.forwardLabel = QStringLiteral("Continue");
    next.endsGuideOnForward = true;
    const QPointer<SourcesSetupPage> self(this);
    // Copied into the lambda, so forward uses the key from when the steps were built, even if
    // m_guideSourceKey changes later.
    const std::optional<QString> key = m_guideSourceKey;
    next.onForward = [self, key]() -> QCoro::Task<> {
        if (key && self)
            self->m_router.go(source_order::sourceSettingsPath(*key, false, true));
        co_return;
    };
    steps.append(next);
    return steps;
}

QCoro::Task<> SourcesSetupPage::_startInteractiveGuide() {
    // Steps are built only when the tour starts, so the chosen source follows the current tile
    // order.
    co_await showInteractiveGuide(this, m_targets, _buildGuideSteps());
}
