/*
 * Dialog that lets the user pick one CSV or Excel client list and hands back its path. The file
 * chooser is passed in, with platformChooser giving a file dialog; choose awaits it, stores the
 * path and enables Confirm. The read-only field shows just the file name, elided in the middle to
 * fit and refreshed on each resize. Confirm copies the path into the shared result before closing.
 */
#include "features/users/bulk_invite_dialog.h"

#include "components/form_text_input_widget.h"
#include "components/overlay_layer.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/titled_widget.h"
#include "core/plain_tool_tip.h"
#include "core/task_utils.h"
#include "features/users/user_icons.h"
#include "theme/dark_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kContentWidth = 360;
constexpr int kConfirmWidth = 110;
const QString kNoFile = QStringLiteral("No file selected");
} // namespace

FileChooser BulkInviteDialog::platformChooser() {
    return fileDialogChooser(QStringLiteral("Select file"),
                             QStringLiteral("Client lists (*.csv *.xlsx *.xls)"));
}

QCoro::Task<std::optional<QString>> BulkInviteDialog::ask(QWidget* context, FileChooser chooser) {
    auto* dialog = new BulkInviteDialog(std::move(chooser));
    co_return co_await askDialog(dialog, context, dialog->m_result);
}

BulkInviteDialog::BulkInviteDialog(FileChooser chooser, QWidget* parent)
    : AlertDialog(QStringLiteral("Adding bulk Clients"), kContentWidth, parent)
    , m_chooser(std::move(chooser)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* hint = new QLabel(
        QStringLiteral("Please provide a CSV or Excel file and the team will handle the rest."),
        body());
    hint->setWordWrap(true);
    hint->setFont(theme.text.bodyMedium);
    column->addWidget(hint);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_field = new FormTextInputWidget({}, body());
    // Read-only and unfocusable, so the shown name changes only through the attach button.
    m_field->lineEdit()->setReadOnly(true);
    m_field->lineEdit()->setFocusPolicy(Qt::NoFocus);
    row->addWidget(new TitledWidget(QStringLiteral("Input file"), m_field, body()), 1);
    m_attach = new QToolButton(body());
    m_attach->setIcon(user_icons::attach(24, theme.colors.primary));
    m_attach->setIconSize(QSize(24, 24));
    m_attach->setToolTip(QStringLiteral("Select file"));
    m_attach->setAccessibleName(QStringLiteral("Select file"));
    m_attach->setAutoRaise(true);
    m_attach->setCursor(Qt::PointingHandCursor);
    connect(m_attach, &QToolButton::clicked, this,
            [this] { startDetached(choose(), "Choosing a file failed"); });
    row->addWidget(m_attach, 0, Qt::AlignBottom);
    column->addLayout(row);
    column->addStretch(1);

    m_close = new TextHoverButton(
        QStringLiteral("Close"), [this] { closeDialog(); }, this);
    // choose enables this button once a file has been picked.
    m_confirm = new RoundButtonWidget(
        QStringLiteral("Confirm"),
        [this] {
            *m_result = m_path;
            closeDialog();
        },
        false);
    m_confirm->setFixedWidth(kConfirmWidth);
    actions()->addWidget(m_close);
    actions()->addWidget(m_confirm);
    showName();
}

QString BulkInviteDialog::shownName(const QString& path) {
    // lastIndexOf gives -1 when a separator is missing, so cut + 1 is 0 and the whole path is
    // kept; both separators are checked, so C:\docs\list.csv and /home/a/list.csv both give
    // list.csv.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QCoro::Task<> BulkInviteDialog::choose() {
    const QPointer<BulkInviteDialog> self(this);
    // The chooser is given the dialog; self catches the dialog closing during the pick.
    const std::optional<QString> picked = co_await m_chooser(this);
    // A cancelled pick keeps the earlier one.
    if (!self || !picked || picked->isEmpty())
        co_return;
    m_path = picked;
    m_confirm->setEnabledFlag(true);
    showName();
}

void BulkInviteDialog::showName() {
    QLineEdit* edit = m_field->lineEdit();
    const QString name = m_path ? shownName(*m_path) : kNoFile;
    // Cut to the field once it has its width; until then the whole name.
    const int room = edit->isVisible() ? edit->width() - 16 : 0;
    // 16 pixels of the width are held back; the tool tip always carries the full name.
    edit->setText(room > 0 ? edit->fontMetrics().elidedText(name, Qt::ElideMiddle, room) : name);
    edit->setToolTip(plainToolTip(name));
}

void BulkInviteDialog::resizeEvent(QResizeEvent* event) {
    AlertDialog::resizeEvent(event);
    // Re-elides the name for the new width.
    showName();
}
