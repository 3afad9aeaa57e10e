#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListView;
class QStandardItemModel;
class SearchKeyFilter;
class SearchableDropDownPopup;

// An outlined field with a floating label that opens a list with a search box below it (above
// it when the window has no room below). The list is a child of the window, or of the dialog
// layer the field lies on, so no event loop of its own runs: arrows move through the matches,
// Enter chooses, Escape closes, and a click elsewhere closes it too.
class SearchableDropDown : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString label;
        // The texts the search looks in, ignoring case.
        QStringList searchKeys;
    };

    static constexpr int kMaximumListHeight = 350;

    explicit SearchableDropDown(const QString& label, QWidget* parent = nullptr);
    ~SearchableDropDown() override;

    QString label() const { return m_label; }
    // Shown in the field while nothing is chosen.
    void setHint(const QString& hint);

    // Replaces the items; nothing is chosen afterwards.
    void setItems(const QList<Item>& items);
    int count() const;
    // The item shown in the field, or -1. Setting it never emits chosen().
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QString currentText() const;

    bool isOpen() const;
    void open();
    void close();

    // The list's parts while it is open (nullptr otherwise).
    QLineEdit* searchBox() const;
    QListView* listView() const;
    SearchKeyFilter* filter() const { return m_filter; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user chose the item (an index into the items as set).
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class SearchableDropDownPopup;
    void choose(int index);
    void updateAccessibleText();

    QString m_label;
    QString m_hint;
    int m_current = -1;
    QStandardItemModel* m_model;
    SearchKeyFilter* m_filter;
    QPointer<SearchableDropDownPopup> m_popup;
};
