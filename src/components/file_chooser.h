#pragma once

#include <QString>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// Asks the user for one existing file through the platform's open-file dialog over the
// screen's window, opened without a nested event loop. The choice is read while the dialog
// still exists; nothing comes back when the user cancels, or when the window goes while the
// dialog is open. The file itself is not read.
QCoro::Task<std::optional<QString>> chooseOneFile(QWidget* screen, QString caption,
                                                  QString nameFilter);

// How a screen asks for a file, so that its opener may hand it another way.
using FileChooser = std::function<QCoro::Task<std::optional<QString>>(QWidget* screen)>;

// chooseOneFile with this caption and name filter ("Images (*.png *.jpg)").
FileChooser fileDialogChooser(QString caption, QString nameFilter);
