#pragma once

#include "components/alert_dialog.h"
#include "components/file_chooser.h"

#include <qcorotask.h>

#include <memory>
#include <optional>

class FormTextInputWidget;
class QToolButton;
class RoundButtonWidget;
class TextHoverButton;

// "Adding bulk Clients": picks the CSV or Excel file of a bulk invitation. It never reads the
// file; the service owns its format.
class BulkInviteDialog : public AlertDialog {
    Q_OBJECT

public:
    // The platform's open-file dialog for one CSV or Excel file.
    static FileChooser platformChooser();

    // The chosen file's path after "Confirm"; nothing after "Close" or when the window goes.
    static QCoro::Task<std::optional<QString>> ask(QWidget* context, FileChooser chooser);

    BulkInviteDialog(FileChooser chooser, QWidget* parent = nullptr);

    // The file's name as the field shows it: what follows the last separator.
    static QString shownName(const QString& path);

    FormTextInputWidget* fileField() const { return m_field; }
    QToolButton* attachButton() const { return m_attach; }
    RoundButtonWidget* confirmButton() const { return m_confirm; }
    TextHoverButton* closeButton() const { return m_close; }
    std::optional<QString> chosenPath() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> choose();
    void showName();

    FileChooser m_chooser;
    std::optional<QString> m_path;
    FormTextInputWidget* m_field;
    QToolButton* m_attach;
    RoundButtonWidget* m_confirm;
    TextHoverButton* m_close;
    std::shared_ptr<std::optional<QString>> m_result = std::make_shared<std::optional<QString>>();
};
