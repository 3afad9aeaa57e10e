#pragma once

#include <QString>

class QAbstractItemView;
class QLabel;
class QWidget;

// The parts that the account, file and site pages share inside their card.
namespace sub_page_parts {

// The card's header: the title in the large title style on the left, the widget on the right.
QWidget* headerRow(const QString& title, QWidget* trailing, QWidget* parent = nullptr);
// The centred text that stands in place of an empty list (8 at the sides, 25 above and below).
QWidget* emptyText(const QString& text, QLabel** label = nullptr, QWidget* parent = nullptr);

// Plain rows on the light card: the card's ink for the texts and light tick boxes, no frame,
// the program's thin scroll bar.
void setUpCardList(QAbstractItemView* view, const QString& accessibleName);

} // namespace sub_page_parts
