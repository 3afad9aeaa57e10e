#pragma once

#include "components/busy_layer_widget.h"

#include <QSize>

#include <optional>

// How a settings card is sized along one side.
struct CardExtent {
    enum class Kind {
        content,     // as its content asks
        fixed,       // exactly `value`
        atMost,      // `value`, or less when the page is narrower
        windowShare, // `value` (a fraction) of the window's content area
    };
    Kind kind = Kind::content;
    double value = 0;
};

// The look of one page in the settings frame: the wide logo above a raised card, the back
// arrow, the footer and the busy layer. Each page picks its row below instead of repeating
// the sizes.
struct SettingsFrameLayout {
    CardExtent cardWidth;
    CardExtent cardHeight;
    int logoGap = 25; // between the logo and the card
    int gapBelow = 0; // below the card
    // Where the back arrow leads; nullptr where the page decides for itself.
    const char* backPath = "/settings";
    // None where the page shows its busy state itself (or has none).
    BusyIndicator busy = BusyIndicator::progress;
    int busyAlpha = 30;
    bool footer = false;
    int cardPadding = 30; // inside the card, on every side
};

namespace settings_frame {

inline constexpr int kLogoHeight = 114;
inline constexpr int kMaximumWideCard = 750;

using Kind = CardExtent::Kind;
inline constexpr CardExtent kContent{Kind::content, 0};
inline constexpr CardExtent kThreeQuarters{Kind::windowShare, 0.75};
constexpr CardExtent fixedWidth(int width) {
    return {Kind::fixed, double(width)};
}

inline constexpr const char* kSettings = "/settings";
inline constexpr const char* kSourcesSetup = "/settings/sources-setup";

// The sources overview's own wrapper: a card 450 wide and nothing below it; its statuses load
// inside the card.
inline constexpr SettingsFrameLayout sourcesOverview{
    fixedWidth(450), kContent, 25, 0, kSettings, BusyIndicator::none, 30, true};
// The wrapper shared by the per-source settings and the client management pages: a card at
// most 750 wide with 40 below it.
inline constexpr SettingsFrameLayout perSourceSettings{
    {Kind::atMost, kMaximumWideCard}, kContent, 25,  40, kSourcesSetup,
    BusyIndicator::animatedLogo,      30,       true};
inline constexpr SettingsFrameLayout clientManagement{
    {Kind::atMost, kMaximumWideCard}, kContent, 25,  40, "/settings/user-setup",
    BusyIndicator::animatedLogo,      30,       true};

inline constexpr SettingsFrameLayout quickbooksAccounts{
    fixedWidth(650), kThreeQuarters, 10, 0, kSourcesSetup, BusyIndicator::progress, 30, false};
inline constexpr SettingsFrameLayout xeroAccounts = quickbooksAccounts;
inline constexpr SettingsFrameLayout googleDriveFiles{fixedWidth(650),
                                                      kThreeQuarters,
                                                      10,
                                                      0,
                                                      "/settings/sources-setup/google-drive",
                                                      BusyIndicator::progress,
                                                      30,
                                                      false};
inline constexpr SettingsFrameLayout sharepointSites{fixedWidth(650),
                                                     kThreeQuarters,
                                                     10,
                                                     0,
                                                     "/settings/sources-setup/sharepoint",
                                                     BusyIndicator::progress,
                                                     30,
                                                     false};
inline constexpr SettingsFrameLayout sharepointCacheStatus{
    fixedWidth(820), kContent, 25, 0, kSettings, BusyIndicator::progress, 30, true};
inline constexpr SettingsFrameLayout sharepointFileBrowser{
    fixedWidth(650), kThreeQuarters, 25, 0, nullptr, BusyIndicator::progress, 30, false};
inline constexpr SettingsFrameLayout userPermissions{
    kThreeQuarters, kThreeQuarters, 10, 0, kSettings, BusyIndicator::progress, 30, false, 16};
inline constexpr SettingsFrameLayout userSetup{fixedWidth(450),         kContent, 25,  0, kSettings,
                                               BusyIndicator::progress, 30,       true};
inline constexpr SettingsFrameLayout setupGuide{fixedWidth(650),     kContent, 25,  0, kSettings,
                                                BusyIndicator::none, 30,       true};
inline constexpr SettingsFrameLayout passwordChangeStart{
    fixedWidth(450), kContent, 25, 0, kSettings, BusyIndicator::animatedLogo, 130, true};
inline constexpr SettingsFrameLayout passwordChangeContinue{
    fixedWidth(450), kContent, 25, 0, kSettings, BusyIndicator::none, 30, true, 45};
// Its two tabs keep their own insets of 30.
inline constexpr SettingsFrameLayout reportsSetup{
    fixedWidth(650), kThreeQuarters, 10, 0, kSettings, BusyIndicator::progress, 30, false, 0};
inline constexpr SettingsFrameLayout companyProfile{
    fixedWidth(450), kThreeQuarters, 10, 0, kSettings, BusyIndicator::progress, 30, false};

// The card's size in a content area (the window less its title bar) of the given size;
// nothing on a side that follows the content. `room` is what the page leaves for the card
// across (its width less the margins).
struct CardSize {
    std::optional<int> width;
    std::optional<int> height;
};
CardSize resolveCardSize(const SettingsFrameLayout& layout, QSize contentArea, int room);

} // namespace settings_frame
