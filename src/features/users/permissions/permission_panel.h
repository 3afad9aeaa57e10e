#pragma once

#include "core/json.h"

#include <QAbstractListModel>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QStackedLayout;
class RoundButtonWidget;
class TickListView;

// The permission objects shown as ticks; it owns them, and a tick changes only their
// "hasPermission". Nothing is sent from here.
class PermissionTickModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setPermissions(Json permissions);
    const Json& permissions() const { return m_permissions; }
    bool isEmpty() const { return m_permissions.empty(); }
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    // True when there are permissions and all are ticked.
    bool allTicked() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void ticksChanged();

private:
    Json m_permissions = Json::array();
};

// The panel under the source section: the heading, the tick list and the "Check All" and
// "Save Changes" buttons, or the request to pick a member and a source while there is nothing
// to tick.
class PermissionPanel : public QWidget {
    Q_OBJECT

public:
    explicit PermissionPanel(QWidget* parent = nullptr);

    PermissionTickModel* ticks() const { return m_ticks; }
    TickListView* list() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    RoundButtonWidget* toggleAllButton() const { return m_toggleAll; }
    RoundButtonWidget* saveButton() const { return m_save; }
    bool showsTicks() const;

    // Wide: the buttons at the bottom right at their own widths; otherwise they share the row.
    void setWide(bool wide);
    // Brings the buttons and the empty text in line with the ticks.
    void setCanBulkToggle(bool can);

signals:
    void toggleAllPressed();
    void savePressed();

private:
    void redraw();

    PermissionTickModel* m_ticks;
    QStackedLayout* m_stack;
    QLabel* m_empty;
    TickListView* m_list;
    QBoxLayout* m_buttons;
    RoundButtonWidget* m_toggleAll;
    RoundButtonWidget* m_save;
    bool m_canBulkToggle = false;
    bool m_wide = true;
};
