/*
 * Opens the dialog window-modally and waits until it finishes, yielding its result code; a dialog
 * destroyed before finishing counts as Rejected.
 */
#include "components/dialog_result.h"

#include <QDialog>
#include <qcorosignal.h>

QCoro::Task<int> openAndWait(QDialog* dialog) {
    DialogOutcome outcome;
    QObject::connect(dialog, &QDialog::finished, &outcome, &DialogOutcome::ended);
    QObject::connect(dialog, &QObject::destroyed, &outcome,
                     [&outcome] { emit outcome.ended(QDialog::Rejected); });
    dialog->open();
    co_return co_await qCoro(&outcome, &DialogOutcome::ended);
}
