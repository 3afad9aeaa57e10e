/*
 * Builds the frame around each settings page. A scroll area below the title bar holds a column
 * with the logo and the card. The back arrow, the optional footer, the optional busy layer and the
 * first-load logo are layered over it in one grid cell. The SettingsFrameLayout row sets the gaps,
 * padding, footer and busy style at construction. applyCardSize fixes the card's sides from that
 * row, once at construction and again on every resize. The card's glow is painted by its column,
 * which watches the card for moves and resizes. Repeated raise calls keep the back arrow on top,
 * so it stays reachable while the page is busy.
 */
#include "features/settings/frame/settings_page_frame.h"

#include "components/animated_logo_widget.h"
#include "components/busy_layer_widget.h"
#include "components/icon_button_widget.h"
#include "components/info_footer_widget.h"
#include "components/page_scroll_area.h"
#include "components/raised_card_widget.h"
#include "components/settings_icons.h"
#include "shell/router/app_router.h"
#include "shell/window/window_header_bar_widget.h"
#include "theme/assets.h"
#include "theme/dark_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 16;
constexpr int kBackInset = 16;
constexpr int kBackIconSize = 24;

BoxShadow cardShadow() {
    const QColor themed = darkTheme().colors.shadow;
    // An invalid theme shadow colour falls back to black; the offset is zero.
    return {themed.isValid() ? themed : QColor(Qt::black), QPointF(), 15, 10};
}

// The card's face: the surface colour with round corners. Its glow is painted by the column
// behind it, so the gaps around the card measure from the card itself.
class CardFace : public QWidget {
public:
    explicit CardFace(QWidget* parent)
        : QWidget(parent) {
        // The content inside the card inherits this text colour from the palette.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, darkTheme().colors.onSurface);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(darkTheme().colors.surface);
        p.drawRoundedRect(QRectF(rect()), RaisedCardWidget::kRadius, RaisedCardWidget::kRadius);
    }
};

// The logo and the card, with the card's glow.
class CardColumn : public QWidget {
public:
    explicit CardColumn(QWidget* parent)
        : QWidget(parent)
        , m_shadow(cardShadow()) {}

    void setCard(QWidget* face) {
        // Held in a QPointer, so paintEvent sees null once the card is destroyed.
        card = face;
        face->installEventFilter(this);
    }

    QPointer<QWidget> card;

protected:
    // The glow lies outside the card: when the card moves or changes size, the old glow must go.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == card && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        // A missing or hidden card paints no glow.
        if (!card || !card->isVisible())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The card's geometry is in the column's coordinates, so the glow is drawn exactly around
        // it.
        m_painter.paint(p, QRectF(card->geometry()), RaisedCardWidget::kRadius, m_shadow);
    }

private:
    BoxShadow m_shadow;
    BoxShadowPainter m_painter;
};

QLabel* wideLogo(QWidget* parent) {
    auto* logo = new QLabel(parent);
    // The ratio is at least 2, or the screen's ratio when that is higher. With the pixmap's ratio
    // set to match, it draws kLogoHeight logical pixels tall; at ratio 2 that is 228 pixmap
    // pixels.
    const qreal ratio = std::max<qreal>(2.0, parent->devicePixelRatioF());
    QPixmap pixmap(assets::logoWithText());
    // A logo that fails to load leaves an empty label of the same fixed height, so the layout
    // keeps its shape.
    if (!pixmap.isNull()) {
        pixmap = pixmap.scaledToHeight(int(settings_frame::kLogoHeight * ratio),
                                       Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        logo->setPixmap(pixmap);
    }
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedHeight(settings_frame::kLogoHeight);
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    return logo;
}

} // namespace

SettingsPageFrame::SettingsPageFrame(const SettingsFrameLayout& layout, QWidget* content,
                                     std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
    , m_layout(layout) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    // The page runs under the title bar; what scrolls starts below it.
    auto* scroll = new PageScrollArea(WindowHeaderBarWidget::kHeight, this);
    m_scroll = scroll;
    auto* column = new CardColumn(scroll);
    m_column = column;
    auto* stack = new QVBoxLayout(column);
    // There is no top margin; the bottom margin is the kSideMargin that cardRoom subtracts.
    stack->setContentsMargins(kSideMargin, 0, kSideMargin, kSideMargin);
    stack->setSpacing(0);
    // Together with the stretch at the end, this centres the column vertically when the page is
    // taller than its content.
    stack->addStretch(1);
    m_logo = wideLogo(column);
    stack->addWidget(m_logo);
    stack->addSpacing(layout.logoGap);
    m_card = new CardFace(column);
    // From here on, the column repaints the glow when the card moves or resizes.
    column->setCard(m_card);
    auto* inner = new QVBoxLayout(m_card);
    inner->setContentsMargins(layout.cardPadding, layout.cardPadding, layout.cardPadding,
                              layout.cardPadding);
    // A null content leaves an empty, padded card.
    if (content)
        inner->addWidget(content);
    // Centred between stretches rather than by alignment: an aligned item is asked for its
    // height at the column's width, so a card whose content wraps would be cut short.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(m_card);
    centred->addStretch(1);
    stack->addLayout(centred);
    stack->addSpacing(layout.gapBelow);
    stack->addStretch(1);
    scroll->setPageWidget(column);
    // The scroll area, the footer and the first-load logo all share cell 0,0, layered over each
    // other.
    grid->addWidget(m_scroll, 0, 0);

    if (layout.footer) {
        m_footer = new InfoFooterWidget(this);
        grid->addWidget(m_footer, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    }

    m_back = new IconButtonWidget(
        settings_icons::arrowBack(kBackIconSize, darkTheme().colors.onInverseSurface),
        kBackIconSize, tr("Back"), std::move(onBack), this);
    // 16 from the top left of the part of the page that the title bar leaves free.
    m_back->move(kBackInset, WindowHeaderBarWidget::kHeight + kBackInset);
    // The arrow is a free child placed by move rather than by the grid, so it is raised above the
    // grid's widgets.
    m_back->raise();

    if (layout.busy != BusyIndicator::none) {
        m_busyLayer = new BusyLayerWidget(this, layout.busyAlpha, layout.busy);
        // Leaving a page always works, whatever it waits for: its late answer is dropped.
        m_busyLayer->keepReachable(m_back);
    }
    // This is the first sizing; resizeEvent makes the later ones.
    applyCardSize();
}

void SettingsPageFrame::setBusy(bool busy) {
    if (m_busyLayer)
        m_busyLayer->setVisible(busy);
}

bool SettingsPageFrame::isBusy() const {
    return m_busyLayer && !m_busyLayer->isHidden();
}

void SettingsPageFrame::setFirstLoadPending(bool pending) {
    // Calling again with the same value returns early and changes nothing.
    if (pending == m_firstLoadPending)
        return;
    m_firstLoadPending = pending;
    // The animated logo is made on first need and kept; it sits centred in the shared grid cell.
    if (pending && !m_firstLoadLogo) {
        m_firstLoadLogo = new AnimatedLogoWidget(this);
        static_cast<QGridLayout*>(QWidget::layout())
            ->addWidget(m_firstLoadLogo, 0, 0, Qt::AlignCenter);
    }
    if (m_firstLoadLogo)
        m_firstLoadLogo->setVisible(pending);
    m_scroll->setVisible(!pending);
    if (m_footer)
        m_footer->setVisible(!pending);
    m_back->raise();
    // When busy, the busy layer goes above the page and the arrow above that, in this order.
    if (isBusy()) {
        m_busyLayer->raise();
        m_back->raise();
    }
}

int SettingsPageFrame::cardRoom() const {
    // Example: with logoGap 10 and gapBelow 0 this is the height less kHeight, 16, 114 and 10, and
    // it is never below 0.
    return std::max(0, height() - WindowHeaderBarWidget::kHeight - kSideMargin -
                           settings_frame::kLogoHeight - m_layout.logoGap - m_layout.gapBelow);
}

void SettingsPageFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyCardSize();
}

QSize SettingsPageFrame::contentArea() const {
    return {width(), std::max(0, height() - WindowHeaderBarWidget::kHeight)};
}

void SettingsPageFrame::applyCardSize() {
    // Across, the room is the width less both side margins. Shares of the window use contentArea,
    // so a 0.75 height counts from below the title bar.
    const int room = std::max(0, width() - 2 * kSideMargin);
    const auto resolved = settings_frame::resolveCardSize(m_layout, contentArea(), room);
    // A side that follows the content is never given a fixed size here.
    if (resolved.width)
        m_card->setFixedWidth(*resolved.width);
    if (resolved.height)
        m_card->setFixedHeight(*resolved.height);
}

void goToSettings(AppRouter& router) {
    router.go(QString::fromLatin1(settings_frame::kSettings));
}

void goToSourcesSetup(AppRouter& router) {
    router.go(QString::fromLatin1(settings_frame::kSourcesSetup));
}

std::function<void()> backActionOf(AppRouter& router, const SettingsFrameLayout& layout) {
    // A null backPath gives an empty function, as the layout rows mean for pages that decide for
    // themselves.
    if (!layout.backPath)
        return {};
    const QString path = QString::fromLatin1(layout.backPath);
    // The router is captured by reference and must outlive the caller of this action; the path is
    // held by value.
    return [&router, path] {
        router.go(path);
    };
}
