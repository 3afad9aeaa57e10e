#pragma once

#include <QAccessibleWidget>

class MarkdownView;

// What screen readers and UI automation read of a markdown view: static text whose name, value
// and text are what the view shows (MarkdownDocument::readableText). Nothing can be selected or
// edited.
class MarkdownViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MarkdownViewAccessible(MarkdownView* view);

    // For QAccessible::installFactory: the interface of every MarkdownView.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString readable() const;
};
