/*
 * Measures and paints its text through one QTextLayout routine, layOut, so the height reported for
 * a width matches the lines drawn there. The width hint is the widest hard line, capped at
 * kPreferredCharacters average characters. The height hint uses the current width once the widget
 * has been sized and the preferred width before that. A width change calls updateGeometry so
 * layouts ask again.
 */
#include "components/wrap_anywhere_label.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include <cmath>

namespace {

// Lines of a label never grow wider than this many average characters by themselves.
constexpr int kPreferredCharacters = 80;

} // namespace

WrapAnywhereLabel::WrapAnywhereLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// Qt's margin applies on all four sides, on top of the contents margins.
QMargins WrapAnywhereLabel::frame() const {
    const int m = margin();
    return contentsMargins() + QMargins(m, m, m, m);
}

qreal WrapAnywhereLabel::layOut(QTextLayout& layout, qreal width) const {
    QString shown = text();
    // Newlines become line separators, which the text layout treats as forced line breaks.
    shown.replace(u'\n', QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Leading goes only between lines: two 16-pixel lines with a leading of 1 are placed at 0 and
    // 17, for a height of 33.
    const qreal leading = fontMetrics().leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of at least 1 still lays lines out when the margins leave no room.
        line.setLineWidth(std::max<qreal>(width, 1));
        if (height > 0)
            height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Hard lines are measured unwrapped; wrapping does not enter into it.
int WrapAnywhereLabel::widestLine() const {
    int widest = 0;
    for (const QString& line : text().split(u'\n'))
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return widest;
}

int WrapAnywhereLabel::heightForWidth(int width) const {
    const QMargins m = frame();
    // Empty text needs only the margins.
    if (text().isEmpty())
        return m.top() + m.bottom();
    QTextLayout layout;
    const qreal lines = layOut(layout, width - m.left() - m.right());
    // Rounding up keeps a fractional last line from being clipped.
    return int(std::ceil(lines)) + m.top() + m.bottom();
}

// With a widest line of 1200 and an average character of 7, the cap of 560 wins, plus left and
// right margins.
int WrapAnywhereLabel::preferredWidth() const {
    const QMargins m = frame();
    return std::min(widestLine(), fontMetrics().averageCharWidth() * kPreferredCharacters) +
           m.left() + m.right();
}

int WrapAnywhereLabel::currentHeight() const {
    // WA_Resized is set once the widget has been given an explicit size, so the height follows the
    // width it really has from then on.
    return heightForWidth(testAttribute(Qt::WA_Resized) ? width() : preferredWidth());
}

QSize WrapAnywhereLabel::sizeHint() const {
    return {preferredWidth(), currentHeight()};
}

QSize WrapAnywhereLabel::minimumSizeHint() const {
    // Any width will do: the text takes more lines.
    const QMargins m = frame();
    // The label may shrink to four average characters, or to its preferred width when that is
    // smaller.
    return {std::min(preferredWidth(), fontMetrics().averageCharWidth() * 4 + m.left() + m.right()),
            currentHeight()};
}

void WrapAnywhereLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Only a width change alters the wrapping, so a height change alone does not invalidate the
    // layout.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

void WrapAnywhereLabel::paintEvent(QPaintEvent*) {
    const QRect room = rect().marginsRemoved(frame());
    QTextLayout layout;
    const qreal height = layOut(layout, room.width());
    qreal top = room.top();
    // Centred text in a room 100 high with 33 of lines starts 33.5 lower.
    if (alignment() & Qt::AlignVCenter)
        top += (room.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += room.height() - height;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    layout.draw(&p, QPointF(room.left(), top));
}
