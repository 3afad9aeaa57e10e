#pragma once

#include "components/overlay_menu.h"

#include <QPointer>
#include <QToolButton>

// A button that only opens its menu: a click, Space or its accessible action opens the entries
// in an in-window menu under it (OverlayMenu); the entries do the work.
class MenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit MenuButton(QWidget* parent = nullptr);

    void setEntries(QList<OverlayMenu::Entry> entries) { m_entries = std::move(entries); }
    const QList<OverlayMenu::Entry>& entries() const { return m_entries; }
    // The menu while it is open, else nullptr.
    OverlayMenu* shownMenu() const;
    void openMenu();

private:
    QList<OverlayMenu::Entry> m_entries;
    QPointer<OverlayMenu> m_menu;
};
