#pragma once

#include <QString>

class QColor;
class QFont;
class QLabel;
class QLayout;
class QWidget;

// The look of the signed-out screens: centred and scrollable, the wide logo 114 high above a
// raised card 450 wide, 25 apart, with the version footer at the bottom right where the screen
// has one.
namespace signed_out_card_page {

inline constexpr int kCardWidth = 450;

// A card of the screens' width whose form (given) sits inside the padding.
QWidget* card(QLayout* form, int padding);
// A paragraph of plain text wrapped at the card's width; it asks for the height of its lines,
// so the card grows with it instead of squeezing the fields.
QLabel* paragraph(const QString& text, const QFont& font, const QColor& color, QWidget* parent);
// Lays out the page around its card.
void layOut(QWidget* page, QWidget* card, bool footer);

} // namespace signed_out_card_page
