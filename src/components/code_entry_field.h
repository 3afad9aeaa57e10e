#pragma once

#include "components/form_field.h"
#include "components/validator.h"

#include <QColor>
#include <QSize>
#include <QWidget>

class QLabel;
class QLineEdit;

// How the cells of a code entry field look; the defaults are those of the password reset
// screens.
struct CodeCellLook {
    QSize cellSize{40, 50};
    qreal radius = 8;
    qreal borderWidth = 1.5;
    int spacing = 10;
    QChar mask = QChar(0x25CF); // ●
    QColor fill;                // every cell
    QColor emptyBorder;         // a cell still to be filled
    QColor activeBorder;        // the cell the next digit goes into, while the field has the focus
    QColor filledBorder;        // a cell holding a digit

    // Surface fill, grey for empty cells, primary for the active one, secondary once filled.
    static CodeCellLook fromTheme();
};

// A six-digit code entry: one input under six painted cells. Only the digits 0 to 9 go in
// (anything else typed or pasted is dropped), at most six; Backspace takes the last digit
// away; Return completes the entry.
class CodeEntryField : public QWidget, public FormField {
    Q_OBJECT

public:
    static constexpr int kLength = 6;

    explicit CodeEntryField(Validator validator, CodeCellLook look = CodeCellLook::fromTheme(),
                            QWidget* parent = nullptr);

    // The code entered so far, digits only.
    QString code() const;
    void setCode(const QString& code);
    QLineEdit* input() const { return m_input; }
    std::optional<QString> errorText() const;

    bool validate() override;

    // Keeps the digits of the text, at most six of them.
    static QString digitsOf(const QString& text);

signals:
    void codeChanged(const QString& code);
    // Return was pressed: the user has finished the entry.
    void completed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Validator m_validator;
    CodeCellLook m_look;
    QWidget* m_cells; // the area the cells are painted on; the input covers it
    QLineEdit* m_input;
    QLabel* m_error;
};

// The code entry field of the password reset screens.
CodeEntryField* codeEntryField(Validator validator, CodeCellLook look = CodeCellLook::fromTheme(),
                               QWidget* parent = nullptr);
