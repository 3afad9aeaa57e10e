#pragma once

#include <QObject>
#include <qcorotask.h>

class QDialog;

// Opens a dialog of the system (a file dialog, say) without a nested event loop and waits for
// its end: the dialog's result code, or QDialog::Rejected when the dialog is deleted first (its
// parent went away). The dialog stays alive after it ends; the caller reads it, then deletes it.
QCoro::Task<int> openAndWait(QDialog* dialog);

// What the wait listens to: an object of its own, so that the wake-up, which Qt delivers on a
// later turn of the event loop, still arrives when the dialog is gone by then.
class DialogOutcome : public QObject {
    Q_OBJECT

signals:
    void ended(int result);
};
