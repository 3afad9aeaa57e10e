#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

// The elements of a screen that its guide can highlight, each under a key. An element that has
// gone since is simply not found.
class GuideTargets {
public:
    void set(const QString& key, QWidget* widget) { m_widgets.insert(key, widget); }
    QWidget* find(const QString& key) const { return m_widgets.value(key).data(); }

private:
    QHash<QString, QPointer<QWidget>> m_widgets;
};
