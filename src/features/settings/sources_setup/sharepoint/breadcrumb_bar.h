#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>

class QAbstractButton;
class QHBoxLayout;

// The browser's path, in one row that scrolls sideways: the library's root, then "›" and each
// opened folder. Every step but the last is a button in the primary colour, underlined, that
// reports its index (-1 for the root); names are plain text.
class BreadcrumbBar : public QScrollArea {
    Q_OBJECT

public:
    explicit BreadcrumbBar(QWidget* parent = nullptr);

    // The root's label, then the folders' names, outermost first.
    void setPath(const QString& root, const QStringList& folders);
    // The steps shown, as their texts.
    QStringList steps() const;
    // The button of a step (index -1 for the root); nullptr when that step is not a link.
    QAbstractButton* link(int index) const;

signals:
    void stepPressed(int index);

private:
    QWidget* m_row;
    QHBoxLayout* m_layout;
    QStringList m_steps;
    QList<QAbstractButton*> m_links; // by step, nullptr for the plain last one
};
