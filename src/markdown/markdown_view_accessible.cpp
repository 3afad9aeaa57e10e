/*
 * Presents a MarkdownView to screen readers as read-only, multi-line static text. The name, the
 * value and every text range are read from the view's readableText on each call, so this object
 * holds no text of its own. The text interface reports no selection, no cursor and no character
 * positions.
 */
#include "markdown/markdown_view_accessible.h"

#include "markdown/markdown_view.h"

MarkdownViewAccessible::MarkdownViewAccessible(MarkdownView* view)
    : QAccessibleWidget(view, QAccessible::StaticText) {}

QAccessibleInterface* MarkdownViewAccessible::create(const QString& className, QObject* object) {
    // Only objects whose class name is exactly MarkdownView get this interface; every other object
    // gets null.
    if (className == QLatin1String("MarkdownView") && object && object->isWidgetType())
        return new MarkdownViewAccessible(static_cast<MarkdownView*>(object));
    return nullptr;
}

QString MarkdownViewAccessible::readable() const {
    return static_cast<const MarkdownView*>(widget())->readableText();
}

QString MarkdownViewAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name || t == QAccessible::Value)
        return readable();
    return QAccessibleWidget::text(t);
}

QAccessible::State MarkdownViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
}

void* MarkdownViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void MarkdownViewAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString MarkdownViewAccessible::text(int startOffset, int endOffset) const {
    const QString all = readable();
    // Offsets are clamped to the text, so a range outside it gives a shorter or empty string. For
    // a 10-character text, (8, 20) gives the last two characters, and (12, 3) clamps to (10, 10)
    // and gives "".
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int MarkdownViewAccessible::characterCount() const {
    return int(readable().size());
}

// The whole text is one run with no attributes, whatever offset is asked for.
QString MarkdownViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
