#pragma once

#include <QString>

class QFileDialog;

// Drives Qt's own open-file dialog, the one made of widgets (the tests run with
// Qt::AA_DontUseNativeDialogs), the ways a user chooses a file in it or leaves it.
namespace file_dialog_user {

// The open-file dialog once it shows; nullptr when none shows in time.
QFileDialog* shownDialog();

// Types the file's path into the dialog's file name field and presses Enter.
void typePathAndEnter(QFileDialog* dialog, const QString& path);

// Goes to the file's folder (its path typed into the file name field, then Enter) and
// double-clicks the file's row; false when the row did not show.
bool doubleClickFile(QFileDialog* dialog, const QString& path);

// Clicks the dialog's "Cancel".
void clickCancel(QFileDialog* dialog);

} // namespace file_dialog_user
