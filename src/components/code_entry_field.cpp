/*
 * Draws a row of six code cells over a transparent QLineEdit that takes the actual input. The
 * textEdited handler cuts each edit down to digits, repaints and emits codeChanged, and setCode
 * does the same for text set from code. paintEvent reads the input's text and focus on each
 * repaint, so the cells keep no state of their own. validate shows the validator's message in the
 * label below the cells.
 */
#include "components/code_entry_field.h"

#include "theme/dark_theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Vertical space between the cells and the error message below them.
constexpr int kErrorGap = 4;

} // namespace

CodeCellLook CodeCellLook::fromTheme() {
    const ColorScheme& colors = darkTheme().colors;
    CodeCellLook look;
    look.fill = colors.surface;
    look.emptyBorder = QColor(0x9E9E9E);
    look.activeBorder = colors.primary;
    look.filledBorder = colors.secondary;
    return look;
}

CodeEntryField::CodeEntryField(Validator validator, CodeCellLook look, QWidget* parent)
    : QWidget(parent)
    , m_validator(std::move(validator))
    , m_look(look)
    , m_cells(new QWidget(this))
    , m_input(new QLineEdit(m_cells))
    , m_error(new QLabel(this)) {
    const AppTheme& theme = darkTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kErrorGap);
    // The row of cells plus the gaps between them: with the default look, 6 × 40 + 5 × 10 = 290
    // pixels wide.
    const int width = kLength * m_look.cellSize.width() + (kLength - 1) * m_look.spacing;
    m_cells->setFixedSize(width, m_look.cellSize.height());
    m_input->setGeometry(m_cells->rect());
    column->addWidget(m_cells);
    column->addWidget(m_error);
    // The input lies under the painted cells: it takes typing, paste and Backspace, and shows
    // nothing itself. Its text is masked for screen readers as the cells mask it on screen.
    m_input->setFrame(false);
    m_input->setEchoMode(QLineEdit::Password);
    m_input->setInputMethodHints(Qt::ImhDigitsOnly);
    m_input->setContextMenuPolicy(Qt::NoContextMenu);
    // Fully transparent, caret included; it still takes every key and click.
    auto* invisible = new QGraphicsOpacityEffect(m_input);
    invisible->setOpacity(0.0);
    m_input->setGraphicsEffect(invisible);
    m_input->installEventFilter(this);
    m_input->setAccessibleName(tr("Code"));
    // Focus given to the field passes to the hidden input, so it is the input that receives the
    // keys.
    setFocusProxy(m_input);

    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A paste of "12-34 5678" becomes "123456": non-digits are dropped, then only the first
        // six digits are kept. The input's own signals stay quiet while its text is replaced, and
        // codeChanged carries the cleaned digits.
        const QString digits = digitsOf(text);
        if (digits != text) {
            const QSignalBlocker blocker(m_input);
            m_input->setText(digits);
        }
        update();
        emit codeChanged(digits);
    });
    // The next digit always goes at the end, as the cells show it.
    connect(m_input, &QLineEdit::cursorPositionChanged, this, [this] {
        // With a selection the caret is left alone, so typing can replace the selected digits.
        if (!m_input->hasSelectedText())
            m_input->setCursorPosition(int(m_input->text().size()));
    });
    connect(m_input, &QLineEdit::returnPressed, this, &CodeEntryField::completed);

    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(theme.text.bodySmall);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, theme.colors.error);
    m_error->setPalette(errorPalette);
    m_error->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString CodeEntryField::digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9' && digits.size() < kLength)
            digits.append(c);
    }
    return digits;
}

QString CodeEntryField::code() const {
    return m_input->text();
}

void CodeEntryField::setCode(const QString& code) {
    const QString digits = digitsOf(code);
    // Unchanged digits end here, so codeChanged is not emitted twice for the same code; setText
    // does not emit textEdited, hence the emit below.
    if (digits == m_input->text())
        return;
    m_input->setText(digits);
    update();
    emit codeChanged(digits);
}

std::optional<QString> CodeEntryField::errorText() const {
    // A hidden message means the last validation passed or none has run yet.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

bool CodeEntryField::validate() {
    // No validator means every code passes. The message also becomes the input's accessible
    // description, so screen readers hear why the code was refused.
    const std::optional<QString> message = m_validator ? m_validator(code()) : std::nullopt;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    m_input->setAccessibleDescription(message.value_or(QString()));
    update();
    return !message;
}

void CodeEntryField::paintEvent(QPaintEvent*) {
    const QString digits = code();
    const bool focused = m_input->hasFocus();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont maskFont = darkTheme().text.titleLarge;
    p.setFont(maskFont);
    // Cells are inset by half the pen width so the border stroke stays inside the cell's bounds.
    const qreal half = m_look.borderWidth / 2;
    for (int i = 0; i < kLength; ++i) {
        const QRectF cell(m_cells->x() + i * (m_look.cellSize.width() + m_look.spacing),
                          m_cells->y(), m_look.cellSize.width(), m_look.cellSize.height());
        // With three digits and the focus, cells 0 to 2 get the filled border, cell 3 the active
        // one, and cells 4 and 5 stay empty.
        QColor border = m_look.emptyBorder;
        if (i < digits.size())
            border = m_look.filledBorder;
        else if (focused && i == std::min<int>(int(digits.size()), kLength - 1))
            border = m_look.activeBorder;
        // Once all six digits are in, no empty cell is left to be active, so the last filled cell
        // takes the active border instead.
        if (focused && digits.size() == kLength && i == kLength - 1)
            border = m_look.activeBorder;
        p.setPen(QPen(border, m_look.borderWidth));
        p.setBrush(m_look.fill);
        p.drawRoundedRect(cell.adjusted(half, half, -half, -half), m_look.radius, m_look.radius);
        if (i < digits.size()) {
            p.setPen(darkTheme().colors.onSurface);
            p.drawText(cell, Qt::AlignCenter, QString(m_look.mask));
        }
    }
}

bool CodeEntryField::eventFilter(QObject* watched, QEvent* event) {
    // Focus moving in or out of the input changes which cell is marked active, so the cells are
    // repainted.
    if (watched == m_input &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

CodeEntryField* codeEntryField(Validator validator, CodeCellLook look, QWidget* parent) {
    return new CodeEntryField(std::move(validator), look, parent);
}
