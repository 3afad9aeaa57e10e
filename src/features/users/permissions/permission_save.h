#pragma once

#include "features/users/permissions/permission_selection.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

// One save of a member's permission changes for a source. Every add and remove goes out at
// once; an add that the service answers with a question about the address for the SharePoint
// cache asks it over the context, sets the chosen address and starts the cache.
class PermissionSave {
public:
    struct Result {
        bool failed = false;
        // The permissions whose change took effect.
        QSet<QString> applied;
    };

    PermissionSave(QWidget* context, QString token, QString source, QString profileId);

    // Nothing when the context went away before the save was through.
    QCoro::Task<std::optional<Result>> run(QList<permission_selection::Change> changes);

private:
    QPointer<QWidget> m_context;
    QString m_token;
    QString m_source;
    QString m_profileId;
};
