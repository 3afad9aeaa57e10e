/*
 * Builds the layout shared by the signed-out screens. A scroll area below the title bar holds the
 * logo and a card of width kCardWidth, and an optional footer is laid over the bottom right.
 * card() wraps a form layout in a raised card with equal padding on every side. layOut() then
 * re-parents that card into the scrolled content. paragraph() gives the forms word-wrapping text
 * in a chosen font and colour.
 */
#include "features/auth/signed_out_card_page.h"

#include "components/info_footer_widget.h"
#include "components/page_scroll_area.h"
#include "components/raised_card_widget.h"
#include "components/wrapping_label.h"
#include "shell/window/window_header_bar_widget.h"
#include "theme/assets.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace signed_out_card_page {

namespace {

constexpr int kSideMargin = 64;
constexpr int kBottomMargin = 16;
constexpr int kColumnGap = 25;
constexpr int kLogoHeight = 114;

QLabel* wideLogo(QWidget* parent) {
    auto* logo = new QLabel(parent);
    // The logo is rendered at a ratio of at least 2. On a 1x screen the 114-pixel logo is
    // therefore scaled to 228 pixels and drawn at half size.
    const qreal ratio = std::max<qreal>(2.0, parent->devicePixelRatioF());
    QPixmap pixmap = QPixmap::fromImage(assets::readImage(assets::logoWithText()));
    pixmap = pixmap.scaledToHeight(int(kLogoHeight * ratio), Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    logo->setPixmap(pixmap);
    logo->setAlignment(Qt::AlignCenter);
    // The label's height equals the logical logo height, so the column reserves exactly 114 pixels
    // for it.
    logo->setFixedHeight(kLogoHeight);
    logo->setAccessibleName(QStringLiteral("Ask Wembra AI"));
    return logo;
}

} // namespace

QLabel* paragraph(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget* card(QLayout* form, int padding) {
    auto* card = new RaisedCardWidget;
    card->setCardWidth(kCardWidth);
    form->setContentsMargins(padding, padding, padding, padding);
    // The card takes ownership of the layout, whose margins become the card's inner padding.
    card->setLayout(form);
    return card;
}

void layOut(QWidget* page, QWidget* card, bool footer) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    // The page runs under the title bar; what scrolls starts below it, centred in the rest.
    auto* scroll = new PageScrollArea(WindowHeaderBarWidget::kHeight, page);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kSideMargin, 0, kSideMargin, kBottomMargin);
    column->setSpacing(kColumnGap);
    // Equal stretches above and below centre the logo and card vertically when the page is taller
    // than they are.
    column->addStretch(1);
    column->addWidget(wideLogo(content));
    // The card's glow reaches into the gap above it.
    card->setParent(content);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setPageWidget(content);
    grid->addWidget(scroll, 0, 0);

    if (footer)
        grid->addWidget(new InfoFooterWidget(page), 0, 0, Qt::AlignBottom | Qt::AlignRight);
}

} // namespace signed_out_card_page
