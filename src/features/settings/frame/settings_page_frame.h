#pragma once

#include "components/box_shadow.h"
#include "features/settings/frame/settings_frame_layout.h"

#include <QWidget>

#include <functional>

class AnimatedLogoWidget;
class AppRouter;
class BusyLayerWidget;
class IconButtonWidget;
class InfoFooterWidget;
class QLabel;
class QScrollArea;

// The frame of the pages reached from the settings hub, stacked bottom to top: the wide logo
// above a raised card holding the page's content (the column centred in the page and
// scrollable when the window is too small), the back arrow at the top left, the version footer
// at the bottom right where the page has one, and the busy layer while the page is busy (the
// back arrow stays above it and within reach: leaving a page always works). The card's size follows
// the page's row of the frame table and the window's size.
class SettingsPageFrame : public QWidget {
    Q_OBJECT

public:
    // The content goes into the card, inside its padding.
    SettingsPageFrame(const SettingsFrameLayout& layout, QWidget* content,
                      std::function<void()> onBack, QWidget* parent = nullptr);

    const SettingsFrameLayout& layout() const { return m_layout; }
    QWidget* card() const { return m_card; }
    QLabel* logo() const { return m_logo; }
    IconButtonWidget* backButton() const { return m_back; }
    // nullptr on pages without them.
    InfoFooterWidget* footer() const { return m_footer; }
    BusyLayerWidget* busyLayer() const { return m_busyLayer; }

    // The tallest the card can be without the page scrolling: the page less the title bar,
    // the margin below, the logo and the gaps.
    int cardRoom() const;
    // The part of the window that its title bar leaves to the page; the card's shares of the
    // window are shares of this.
    QSize contentArea() const;

    // Shows or removes the busy layer (pages without one ignore it).
    void setBusy(bool busy);
    bool isBusy() const;
    // Until a page's first load is done it may show only the animated logo in the middle, with
    // the back arrow: no card and no footer.
    void setFirstLoadPending(bool pending);
    bool isFirstLoadPending() const { return m_firstLoadPending; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyCardSize();

    SettingsFrameLayout m_layout;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QLabel* m_logo;
    QWidget* m_card;
    IconButtonWidget* m_back;
    InfoFooterWidget* m_footer = nullptr;
    AnimatedLogoWidget* m_firstLoadLogo = nullptr;
    BusyLayerWidget* m_busyLayer = nullptr;
    bool m_firstLoadPending = false;
};

// The back actions of most settings pages: a plain move to their path.
void goToSettings(AppRouter& router);
void goToSourcesSetup(AppRouter& router);
// The back action of a page's row: a move to its back path (nothing where the page decides).
std::function<void()> backActionOf(AppRouter& router, const SettingsFrameLayout& layout);
