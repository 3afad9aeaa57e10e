#include "support/file_dialog_user.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace file_dialog_user {

namespace {

QFileDialog* visibleDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QLineEdit* nameField(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The list or the detail view, whichever the dialog shows.
QAbstractItemView* fileView(QFileDialog* dialog) {
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(name));
        if (view && view->isVisible())
            return view;
    }
    return nullptr;
}

} // namespace

QFileDialog* shownDialog() {
    QFileDialog* dialog = nullptr;
    if (!QTest::qWaitFor([&dialog] { return (dialog = visibleDialog()) != nullptr; }))
        return nullptr;
    // The user meets it as the window they type into: the file name field has the keyboard.
    // (Without the focus there, a row the dialog selects overwrites what is typed.)
    if (!QTest::qWaitForWindowActive(dialog) ||
        !QTest::qWaitFor([dialog] { return nameField(dialog)->hasFocus(); }))
        return nullptr;
    return dialog;
}

void typePathAndEnter(QFileDialog* dialog, const QString& path) {
    QLineEdit* field = nameField(dialog);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, path);
    QTest::keyClick(field, Qt::Key_Return);
}

bool doubleClickFile(QFileDialog* dialog, const QString& path) {
    const QFileInfo file(path);
    typePathAndEnter(dialog, file.absolutePath());
    QAbstractItemView* view = fileView(dialog);
    auto* files = dialog->findChild<QFileSystemModel*>();
    if (!view || !files)
        return false;
    // The folder's rows come in from the file system model's own thread.
    QRect row;
    const bool shown = QTest::qWaitFor([&] {
        const QModelIndex index = files->index(file.absoluteFilePath());
        row = index.isValid() && view->rootIndex() == index.parent() ? view->visualRect(index)
                                                                     : QRect();
        return !row.isEmpty() && view->viewport()->rect().contains(row.center());
    });
    if (!shown)
        return false;
    const QPoint onTheName(row.left() + std::min(row.width() / 2, 40), row.center().y());
    // A hand's double click is a click and then the double click event; QTest sends only
    // the second part, which a view takes as a first press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onTheName);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onTheName);
    return true;
}

void clickCancel(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

} // namespace file_dialog_user
