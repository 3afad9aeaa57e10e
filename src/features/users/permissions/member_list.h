#pragma once

#include "core/app_users.h"

#include <QAbstractListModel>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QStackedLayout;
class SearchKeyFilter;

// The members of one list of the permissions page, with the selected one marked.
class MemberListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { LeadRole = Qt::UserRole + 1, SubtitleRole, SelectedRole };
    using QAbstractListModel::QAbstractListModel;

    void setMembers(QList<AppUser> members);
    const QList<AppUser>& members() const { return m_members; }
    // Marks the member with the profile id (none: nobody).
    void setSelectedId(const std::optional<QString>& profileId);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int rowOf(const std::optional<QString>& profileId) const;

    QList<AppUser> m_members;
    std::optional<QString> m_selectedId;
};

// One list of members filtered by the search, with a centred text in place of an empty list.
// Rows are painted, no widget per row; a click or Enter on a row presses it.
class MemberList : public QWidget {
    Q_OBJECT

public:
    explicit MemberList(const QString& accessibleName, QWidget* parent = nullptr);

    // The texts of an empty list without and with a search.
    void setEmptyTexts(const QString& noMembers, const QString& noMatches);
    void setMembers(QList<AppUser> members);
    void setQuery(const QString& query);
    void setSelectedId(const std::optional<QString>& profileId);

    MemberListModel* model() const { return m_model; }
    SearchKeyFilter* filter() const { return m_filter; }
    QListView* view() const { return m_view; }
    QLabel* emptyLabel() const { return m_empty; }
    // The members shown, in order.
    QList<AppUser> shownMembers() const;
    // The text shown instead of the list, or nothing while the list shows.
    std::optional<QString> emptyText() const;
    // Presses the shown row as a click would.
    void press(int shownRow);

signals:
    void memberPressed(const AppUser& member);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEmptyText();

    MemberListModel* m_model;
    SearchKeyFilter* m_filter;
    QListView* m_view;
    QLabel* m_empty;
    QStackedLayout* m_stack;
    QString m_noMembers;
    QString m_noMatches;
};
