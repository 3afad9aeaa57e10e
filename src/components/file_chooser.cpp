#include "components/file_chooser.h"

#include "components/dialog_result.h"

#include <QFileDialog>
#include <QPointer>

QCoro::Task<std::optional<QString>> chooseOneFile(QWidget* screen, QString caption,
                                                  QString nameFilter) {
    // Not deleted on close: the choice is read from the dialog after it has ended.
    QPointer<QFileDialog> dialog = new QFileDialog(screen ? screen->window() : nullptr, caption);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter);
    const int result = co_await openAndWait(dialog);
    if (!dialog) // its window went while it was open
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.constFirst().isEmpty())
        co_return std::nullopt;
    co_return chosen.constFirst();
}

FileChooser fileDialogChooser(QString caption, QString nameFilter) {
    return [caption, nameFilter](QWidget* screen) {
        return chooseOneFile(screen, caption, nameFilter);
    };
}
