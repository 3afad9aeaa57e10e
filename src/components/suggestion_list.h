#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLineEdit;
class QListView;
class QWidget;

// The options a text field offers as the user types, in a list that opens under a box (the
// field's outline) inside its window, or the dialog layer it lies on. So the list stays in the
// window's accessible tree, where each option is an item that can be pressed, and no loop of
// its own runs. The field keeps the keyboard: Down and Up move through the options, Enter takes
// the current one, Escape closes the list; a click on an option takes it, and a click elsewhere
// or the field losing the focus closes the list.
class SuggestionList : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 400;
    static constexpr int kMaximumHeight = 200;

    SuggestionList(QLineEdit* field, QWidget* box);
    ~SuggestionList() override;

    // Shows the options under the box (above it when the window has no room below); closes
    // the list when there are none.
    void show(const QStringList& options);
    void close();
    bool isOpen() const;
    // The list while it is open, else nullptr.
    QListView* view() const;
    QStringList options() const { return m_options; }

signals:
    // The user took the option (an index into the options last shown).
    void chosen(int option);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SuggestionView;
    void place();
    void take(int option);
    void moveCurrent(int step);

    QLineEdit* m_field;
    QWidget* m_box;
    QPointer<QListView> m_view;
    QStringList m_options;
};
