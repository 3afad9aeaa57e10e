/*
 * Gives a line edit marked read-only its own accessible interface. setLineEditReadOnly sets Qt's
 * flag and a property mark. The factory, installed on the first call, answers only for QLineEdits
 * that carry the mark. The interface reports the EditableText role with readOnly and editable
 * states that follow the edit's flag, plus a text interface for reading, selecting and moving the
 * cursor. A change of mark drops the cached interface, so the next one is made under the new mark.
 */
#include "components/read_only_line_edit.h"

#include "components/accessible_refresh.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace {

constexpr char kReadOnlyMark[] = "wembraReadOnlyText";

// Both bases are one object; interface_cast hands out this object as the text interface.
class ReadOnlyLineEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyLineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(t);
    }
    // Read at each query from the edit's flag, so the state follows later setReadOnly calls; text
    // is always reported selectable.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTextInterface: reading, selecting and moving the cursor; nothing that edits.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Only selection index 0 exists. The end is the start plus the length of the selected
        // text, and without a selection both offsets stay 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + int(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // A line edit holds one selection, so adding one replaces it.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { edit()->deselect(); }
    // QLineEdit takes a start and a length, and the index is ignored: offsets 2 to 5 become
    // setSelection(2, 3).
    void setSelection(int, int startOffset, int endOffset) override {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    // Both offsets are clamped to the text, and the end never falls before the start. With
    // "abcdef", (4, 99) gives "ef" and (5, 2) gives an empty string.
    QString text(int startOffset, int endOffset) const override {
        const QString all = edit()->text();
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    // The point arrives in global coordinates and is mapped into the edit's coordinates first.
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    // Reports a single run that spans the whole text and carries no attributes.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// Answers only for a non-null QLineEdit whose mark is set; unmarked edits keep Qt's usual
// interface.
QAccessibleInterface* readOnlyAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit") || !object ||
        !object->property(kReadOnlyMark).toBool())
        return nullptr;
    return new ReadOnlyLineEditAccessible(static_cast<QLineEdit*>(object));
}

} // namespace

// setReadOnly is applied on every call, but the mark and the interface refresh happen only when
// the mark changes; a second call with the same value returns after setReadOnly.
void setLineEditReadOnly(QLineEdit* edit, bool readOnly) {
    static const bool accessible = [] {
        QAccessible::installFactory(&readOnlyAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    edit->setReadOnly(readOnly);
    if (edit->property(kReadOnlyMark).toBool() == readOnly)
        return;
    edit->setProperty(kReadOnlyMark, readOnly);
    // An interface made before stays in Qt's cache: it goes, and the next one follows the mark.
    refreshAccessibleInterface(edit);
}
