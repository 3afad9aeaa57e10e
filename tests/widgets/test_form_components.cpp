/*
 * A Qt Test suite for the shared form widgets: the round button, the password field, the form
 * group, the six-digit code field, the switch and the version footer. Each test builds its own
 * widgets on the stack, so no state carries from one test to the next. Data-driven tests pair a
 * `_data` table with `QFETCH`, which runs the test body once per row. `requireThree` is the one
 * validator every field here uses. `sendMouse` delivers raw mouse events so that a move can report
 * the left button as still held.
 */
#include "build_config.h"
#include "components/code_entry_field.h"
#include "components/form_group.h"
#include "components/form_password_input_widget.h"
#include "components/form_text_input_widget.h"
#include "components/info_footer_widget.h"
#include "components/round_button_widget.h"
#include "components/switch_button_widget.h"
#include "components/titled_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Returns "Too short" for a missing text or one under three characters, and no message otherwise:
// "ab" gives "Too short", while "abc" and "xyz" pass.
std::optional<QString> requireThree(const std::optional<QString>& text) {
    if (!text || text->size() < 3)
        return QStringLiteral("Too short");
    return std::nullopt;
}

// The event goes to the widget synchronously. For a move, the changing button is `NoButton` and
// `buttons` carries the held state, so a drag with the left button down can be replayed point by
// point. The global position is mapped from the widget-local point.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The shared buttons, fields, switch, code field and footer.
class TestFormComponents : public QObject {
    Q_OBJECT

private slots:
    // A button is expected to be active only when it is enabled and has an action. The other two
    // rows each remove one of those conditions.
    void roundButtonActsAndShrinksOnlyWhenActive_data() {
        QTest::addColumn<bool>("enabledFlag");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("active");
        QTest::newRow("enabled with action") << true << true << true;
        QTest::newRow("enabled without action") << true << false << false;
        QTest::newRow("disabled with action") << false << true << false;
    }
    void roundButtonActsAndShrinksOnlyWhenActive() {
        QFETCH(bool, enabledFlag);
        QFETCH(bool, withAction);
        QFETCH(bool, active);
        int presses = 0;
        // Left empty when `withAction` is false. The table expects a button built with an empty
        // action to be inactive.
        std::function<void()> action;
        if (withAction)
            action = [&presses] {
                ++presses;
            };
        RoundButtonWidget button("Sign in", action, enabledFlag);
        // Sized to its hint and shown, so that the default press point at the centre lands inside
        // the button and the press animation can run.
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QCOMPARE(button.isActive(), active);
        QCOMPARE(button.accessibleName(), QStringLiteral("Sign in"));
        QCOMPARE(button.cursor().shape(), active ? Qt::PointingHandCursor : Qt::ArrowCursor);

        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(button.pressedFlag(), active);
        // The press animation reaches its end on its own time, which a loaded machine stretches.
        QTRY_COMPARE(button.currentScale(), active ? RoundButtonWidget::kPressedScale : 1.0);
        QTest::mouseRelease(&button, Qt::LeftButton);
        // The count is checked only after the release. An inactive button never runs its action.
        QCOMPARE(presses, active ? 1 : 0);
        // In every row the scale animates back to 1.0 after the release, and the pressed flag is
        // cleared.
        QTRY_COMPARE(button.currentScale(), 1.0);
        QVERIFY(!button.pressedFlag());
    }

    void aPressThatSlidesOffTheButtonIsCancelled() {
        int presses = 0;
        RoundButtonWidget button("Sign in", [&presses] { ++presses; });
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        const QPoint inside = button.rect().center();
        sendMouse(&button, QEvent::MouseButtonPress, inside, Qt::LeftButton);
        QVERIFY(button.pressedFlag());
        // A point 40 px past the right edge at the same height, so the pointer has left the button
        // while the button is still held.
        const QPoint outside(button.width() + 40, inside.y());
        sendMouse(&button, QEvent::MouseMove, outside, Qt::LeftButton);
        QVERIFY(!button.pressedFlag());
        QTRY_COMPARE(button.currentScale(), 1.0);
        sendMouse(&button, QEvent::MouseButtonRelease, outside, Qt::NoButton);
        // A press that slid off and was released outside does not count, so the action never ran.
        QCOMPARE(presses, 0);

        // Turning inactive in the middle of a press also brings it back to full size.
        sendMouse(&button, QEvent::MouseButtonPress, inside, Qt::LeftButton);
        // Disabling the button clears the pressed flag at once; only the scale needs the
        // animation's time to return.
        button.setEnabledFlag(false);
        QVERIFY(!button.pressedFlag());
        QTRY_COMPARE(button.currentScale(), 1.0);
    }

    void passwordStartsHiddenAndTheEyeFlipsIt() {
        // Built on the heap because `titled` owns it. The reference `field` stays valid only while
        // `titled` lives.
        auto* password = new FormPasswordInputWidget(requireThree);
        TitledWidget titled("Password", password); // takes the field over
        FormPasswordInputWidget& field = *password;
        // The line edit's accessible name comes from the title given to `TitledWidget`.
        QCOMPARE(field.lineEdit()->accessibleName(), QStringLiteral("Password"));
        QVERIFY(field.hiddenFlag());
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(field.visibilityToggle()->accessibleName(), QStringLiteral("Show password"));
        // Each click flips three things together: the hidden flag, the echo mode and the toggle's
        // accessible name.
        QTest::mouseClick(field.visibilityToggle(), Qt::LeftButton);
        QVERIFY(!field.hiddenFlag());
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(field.visibilityToggle()->accessibleName(), QStringLiteral("Hide password"));
        QTest::mouseClick(field.visibilityToggle(), Qt::LeftButton);
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
    }

    void formsValidateOnSubmitOnlyAndShowEveryMessage() {
        FormTextInputWidget first(requireThree);
        FormPasswordInputWidget second(requireThree);
        // Declared after the fields, so it is destroyed before them and never holds a pointer to a
        // field that is already gone.
        FormGroup form;
        form.add(&first);
        form.add(&second);
        QTest::keyClicks(first.lineEdit(), "ab");
        QCOMPARE(first.errorText(), std::nullopt); // typing alone shows nothing
        // A failed validation marks every failing field, not only the first one, as the next two
        // checks show.
        QVERIFY(!form.validate());
        QCOMPARE(first.errorText(), std::optional<QString>("Too short"));
        QCOMPARE(second.errorText(), std::optional<QString>("Too short"));
        // Keys are appended, so "ab" plus "c" becomes "abc". Both fields now pass, and `validate`
        // also clears the earlier messages.
        QTest::keyClicks(first.lineEdit(), "c");
        QTest::keyClicks(second.lineEdit(), "xyz");
        QVERIFY(form.validate());
        QCOMPARE(first.errorText(), std::nullopt);
        QCOMPARE(second.errorText(), std::nullopt);
    }

    // Columns: the typed keys, the pasted clipboard text and the expected code. Non-digits are
    // dropped and digits stop at six. For example, "1a2-3 " keeps "123", and "12" followed by a
    // paste of "3x4" gives "1234".
    void codeFieldTakesAtMostSixDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("code");
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "";
        QTest::newRow("digits among others") << "1a2-3 "
                                             << ""
                                             << "123";
        QTest::newRow("a seventh digit") << "1234567"
                                         << ""
                                         << "123456";
        QTest::newRow("pasted with separators") << ""
                                                << "12-34 56"
                                                << "123456";
        QTest::newRow("pasted too long") << ""
                                         << "98765432"
                                         << "987654";
        QTest::newRow("pasted after typing") << "12"
                                             << "3x4"
                                             << "1234";
        QTest::newRow("pasted onto a full field") << "123456"
                                                  << "7"
                                                  << "123456";
    }
    void codeFieldTakesAtMostSixDigits() {
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, code);
        CodeEntryField field(requireThree);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QTest::keyClicks(field.input(), typed);
        // An empty `pasted` means the row only types. Pasting goes through the system clipboard,
        // which this test overwrites.
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            QTest::keySequence(field.input(), QKeySequence::Paste);
        }
        QCOMPARE(field.code(), code);
    }

    void codeFieldBackspaceReturnAndValidation() {
        CodeEntryField field(requireThree);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QSignalSpy completed(&field, &CodeEntryField::completed);
        QTest::keyClicks(field.input(), "12");
        // The next digit goes at the end even after the caret was moved.
        field.input()->setCursorPosition(0);
        QTest::keyClicks(field.input(), "3");
        QCOMPARE(field.code(), QStringLiteral("123"));
        // Backspace removes the last digit, so "123" becomes "12".
        QTest::keyClick(field.input(), Qt::Key_Backspace);
        QCOMPARE(field.code(), QStringLiteral("12"));
        QVERIFY(!field.validate());
        QCOMPARE(field.errorText(), std::optional<QString>("Too short"));
        // Return emits `completed` once even though "12" has just failed validation.
        QTest::keyClick(field.input(), Qt::Key_Return);
        QCOMPARE(completed.count(), 1);
        QVERIFY(field.input()->inputMethodHints() & Qt::ImhDigitsOnly);
        // `setCode` filters in the same way as typing: "9a8b7c" keeps "987", which then passes
        // `requireThree`.
        field.setCode("9a8b7c");
        QCOMPARE(field.code(), QStringLiteral("987"));
        QVERIFY(field.validate());
    }

    void switchReportsTheUsersChangesOnly() {
        QList<bool> changes;
        SwitchButtonWidget toggle(false, [&changes](bool on) { changes.append(on); });
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(toggle.value());
        // A change made in code does not call the callback, so only the click's `true` is
        // recorded.
        toggle.setValue(false);
        QVERIFY(!toggle.value());
        QCOMPARE(changes, QList<bool>{true});
    }

    void footersShowTheBuildsVersion() {
        InfoFooterWidget first;
        InfoFooterWidget second;
        // Two independently built footers must both show the same text, built from
        // `build_config::kVersion`.
        const QString expected = QStringLiteral("Version: ") + build_config::kVersion;
        QCOMPARE(first.text(), expected);
        QCOMPARE(second.text(), expected);
    }
};

// `QTEST_MAIN` creates the `QApplication` that the widgets and the clipboard need. The moc include
// is required because a `Q_OBJECT` class is defined in this .cpp.
QTEST_MAIN(TestFormComponents)
#include "test_form_components.moc"
