/*
 * Drives the add-user, add-client and bulk-invite dialogs against a fake HTTP service, checking
 * validation messages, the requests each one sends, the popups it raises, and whether it stays
 * open. Each test opens a dialog through its static ask coroutine on a fresh window, and
 * keepResult or askForBulkFile records what the coroutine returns. find and popups read the
 * window's overlay host to reach the dialogs and message popups that are showing. init builds the
 * service, API settings, sign-in and window in that order, and cleanup tears them down in reverse.
 */
#include "components/alert_dialog.h"
#include "components/custom_popup_dialog.h"
#include "components/drop_down_field.h"
#include "components/form_text_input_widget.h"
#include "components/overlay_host.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/tick_list_view.h"
#include "core/task_utils.h"
#include "features/users/add_client_dialog.h"
#include "features/users/add_user_dialog.h"
#include "features/users/bulk_invite_dialog.h"
#include "support/contrast.h"
#include "support/fake_service.h"
#include "support/screenshot.h"
#include "support/signed_in_auth.h"
#include "support/task_helpers.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Endpoint paths whose recorded requests the tests count and inspect through the fake service's
// requestsTo.
const QString kAddUser = QStringLiteral("/api/v1/core/tenant/users/add/one/");
const QString kUpdateUser = QStringLiteral("/api/v1/core/tenant/users/actions/");
const QString kInvite = QStringLiteral("/api/v1/core/tenant/clients/invite/");

// Tenant lists for the add-client dialog. The QuickBooks list holds a complete entry, an entry
// whose realm_id is a number and that has no company_name, and an entry with a name but no
// realm_id, so the tests can check naming and id handling.
ClientSources sources(bool xero, bool qb) {
    ClientSources s;
    s.hasXero = xero;
    s.hasQB = qb;
    s.xeroTenants = Json::parse(
        R"([{"tenant_id":"x1","tenant_name":"ACME Holdings"},{"tenant_id":"x2","tenant_name":"Bolt Ltd"}])");
    s.qbTenants = Json::parse(
        R"([{"realm_id":"r1","company_name":"Cedar Co"},{"realm_id":111},{"company_name":"No Id Inc"}])");
    return s;
}

// What the window shows of the widget.
QImage pictureOf(QWidget* window, QWidget* widget) {
    // The widget's origin is mapped into window coordinates, so the grab covers exactly the area
    // the window paints for it, with any overlap from dialogs above it.
    const QRect box(widget->mapTo(window, QPoint()), widget->size());
    // Converting to RGB32 gives every grab the same pixel format, so pixel values can be compared
    // directly with theme colours.
    return window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounds of the pixels drawn in the primary colour, as a ticked box is filled.
QRect primaryPixels(const QImage& image) {
    // A pixel counts when the absolute differences of its red, green and blue channels from the
    // theme's primary colour add up to less than 24. For example, differences of 10, 8 and 5 sum
    // to 23 and count, while 10, 8 and 6 sum to 24 and do not.
    const QColor primary = darkTheme().colors.primary;
    // This starts as an empty rectangle, and each matching 1x1 pixel is united into it. An image
    // with no match returns an empty rect, which the tests read as nothing ticked.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - primary.red()) + std::abs(c.green() - primary.green()) +
                    std::abs(c.blue() - primary.blue()) <
                24)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

} // namespace

// The add-user and add-client dialogs: validation, what they send, and what stays open.
class TestMemberDialogs : public QObject {
    Q_OBJECT

    FakeService* m_service = nullptr;
    // This is held in an optional so that init can emplace it after the service exists, and
    // cleanup can drop it before the service is deleted.
    std::optional<ScopedApiSettings> m_settings;
    std::unique_ptr<SignedInAuth> m_signIn;
    std::unique_ptr<QWidget> m_window;
    // This is shared with the coroutine that keepResult starts. It stays empty while the dialog is
    // open and holds the dialog's bool once its ask task finishes.
    std::shared_ptr<std::optional<bool>> m_result;

    OverlayHost* host() const { return OverlayHost::of(m_window.get()); }
    // Walks the host's layers in order and returns the first whose content is a T and that has not
    // been dismissed, or null if none matches. Tests compare the result with an earlier pointer to
    // prove a dialog is still open.
    template <typename T> T* find() const {
        for (OverlayLayer* layer : host()->layers()) {
            if (auto* content = qobject_cast<T*>(layer->content());
                content && !layer->isDismissed())
                return content;
        }
        return nullptr;
    }
    // Lists the title and message of every layer whose content is a CustomPopupDialog, without
    // checking whether it has been dismissed. Its size counts the popups that have been raised
    // since the window was made.
    QList<std::pair<QString, QString>> popups() const {
        QList<std::pair<QString, QString>> out;
        for (OverlayLayer* layer : host()->layers()) {
            if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content()))
                out.append({popup->title(), popup->message()});
        }
        return out;
    }
    void keepResult(QCoro::Task<bool> task) {
        // Each call makes a new holder and stores it in m_result. A coroutine started by an
        // earlier call keeps writing to its own copy, so it never touches the newer holder.
        auto result = m_result = std::make_shared<std::optional<bool>>();
        // The inner lambda coroutine takes the task and the holder by value, so both live in its
        // frame after keepResult returns. It writes the dialog's answer once the awaited task
        // completes.
        startDetached(
            [](QCoro::Task<bool> t, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
                *out = co_await std::move(t);
            }(std::move(task), result),
            "test dialog");
    }
    AddUserDialog* openUserDialog(std::optional<AppUser> user = std::nullopt) {
        // find runs as soon as ask has started. The dialog is found only if ask puts it on the
        // host before its coroutine first suspends.
        keepResult(AddUserDialog::ask(m_window.get(), *m_signIn->auth, std::move(user)));
        return find<AddUserDialog>();
    }
    AddClientDialog* openClientDialog(ClientSources s) {
        keepResult(AddClientDialog::ask(m_window.get(), *m_signIn->auth, std::move(s)));
        return find<AddClientDialog>();
    }

    // Answers for the bulk dialog's file chooser, taken from the front one per attach click. A
    // nullopt entry plays a cancelled chooser, so a test must queue at least as many entries as it
    // makes clicks.
    QList<std::optional<QString>> m_picks;
    // The outer optional is set when BulkInviteDialog::ask finishes. The inner one is the dialog's
    // answer, where nullopt means no file.
    std::optional<std::optional<QString>> m_bulkPath;
    QCoro::Task<std::optional<QString>> nextPick() { co_return m_picks.takeFirst(); }
    QCoro::Task<> askForBulkFile() {
        // The chooser passed to ask ignores its parent widget and answers with nextPick, so no
        // real file dialog ever opens.
        m_bulkPath =
            co_await BulkInviteDialog::ask(m_window.get(), [this](QWidget*) { return nextPick(); });
    }

private slots:
    // The dark theme is applied once for the whole run, because the colour checks compare pixels
    // with darkTheme() values.
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_service = new FakeService;
        // The API settings take the fake service's address, so the signed-in auth and every dialog
        // request reach the fake service.
        m_settings.emplace(m_service->apiSettings());
        m_signIn = std::make_unique<SignedInAuth>();
        m_signIn->signIn(*m_service);
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 760);
        m_window->show();
        // Tests that grab pixels or click widgets need the window mapped on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The bulk result is cleared before the window goes, so the next test starts with no
        // recorded answer.
        m_bulkPath.reset();
        m_window.reset();
        // After the window and its dialogs are destroyed, pending events and coroutine steps get
        // 20 ms to run before the auth, settings and service they may use are torn down.
        settle(20);
        m_signIn.reset();
        m_settings.reset();
        delete m_service;
    }

    void addUserRefusesEmptyNamesAndSendsNothing() {
        AddUserDialog* dialog = openUserDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Add New User"));
        // The first name is left empty, which is refused. A last name of only spaces passes, and
        // an email without an @ is refused.
        dialog->lastNameField()->setText("  ");
        dialog->emailField()->setText("no-at-sign");
        dialog->confirmButton()->click();
        QCOMPARE(dialog->firstNameField()->errorText(), std::optional<QString>("Required"));
        QCOMPARE(dialog->lastNameField()->errorText(), std::nullopt); // blanks are accepted
        QCOMPARE(dialog->emailField()->errorText(), std::optional<QString>("Enter a valid email"));
        settle(20);
        // The extra settle gives any request that a click might have started time to arrive before
        // the test checks that none did.
        QVERIFY(m_service->requestsTo(kAddUser).isEmpty());
    }

    // Pressed on an empty form, the dialogs show their messages and grow to hold them, up to
    // what the window leaves; only then does the body scroll, its bar beside the fields.
    void dialogsGrowWithTheirMessages_data() {
        // Each row picks the dialog, the window height, and whether the body is expected to
        // scroll.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("add user, starting size") << "user" << 800 << false;
        QTest::newRow("add client, starting size") << "client" << 800 << false;
        QTest::newRow("add user, short window") << "user" << 400 << true;
    }
    void dialogsGrowWithTheirMessages() {
        QFETCH(QString, dialog);
        QFETCH(int, windowHeight);
        QFETCH(bool, scrolls);
        // The requested height replaces the 760 that init set, which decides whether the grown
        // dialog fits inside the window.
        m_window->resize(1000, windowHeight);
        AlertDialog* shown = nullptr;
        QWidget* confirm = nullptr;
        QList<FormTextInputWidget*> fields;
        if (dialog == "user") {
            AddUserDialog* user = openUserDialog();
            shown = user;
            confirm = user->confirmButton();
            fields = {user->firstNameField(), user->lastNameField(), user->emailField()};
        } else {
            // Only the first three labels matching the two texts are counted for the client
            // dialog, so its field list stays empty. The client row does not scroll, so the
            // scroll-bar check never needs those fields.
            AddClientDialog* client = openClientDialog(sources(true, true));
            shown = client;
            confirm = client->inviteButton();
        }
        QVERIFY(shown);
        // The dialog may still be laying out after opening, so the click waits until the button is
        // visible.
        QTRY_VERIFY(confirm->isVisible());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QList<QLabel*> messages;
        // Only messages shown inside the dialog count. A hidden message label with the same text
        // would not prove that the dialog grew to hold it.
        for (QLabel* label : shown->body()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(shown) &&
                (label->text() == "Required" || label->text() == "Enter a valid email"))
                messages.append(label);
        }
        QVERIFY(messages.size() >= 3);
        auto* scroll = shown->findChild<QScrollArea*>();
        QScrollBar* bar = scroll->verticalScrollBar();
        // The height left to an overlay is the window height minus the host's inset at the top and
        // at the bottom. The dialog must stay within this when its body scrolls.
        const int room = windowHeight - 2 * OverlayOptions{}.inset;
        if (!scrolls) {
            // Grown to hold every field with its message in view.
            QTRY_COMPARE(shown->height(), shown->sizeHint().height());
            QVERIFY(!bar->isVisible());
            const QRect view(QPoint(), scroll->viewport()->size());
            for (QLabel* message : messages) {
                // Each message's rectangle in viewport coordinates must lie wholly inside the
                // viewport. A message cut off at the bottom fails, and the failure shows which
                // text was cut.
                const QRect box(message->mapTo(scroll->viewport(), QPoint()), message->size());
                QVERIFY2(view.contains(box), qPrintable(message->text()));
            }
        } else {
            QTRY_VERIFY(bar->isVisible());
            QVERIFY(shown->height() <= room);
            // The fields end left of the scroll bar.
            const int barLeft = bar->mapTo(shown, QPoint()).x();
            for (FormTextInputWidget* field : fields)
                QVERIFY(field->mapTo(shown, QPoint(field->width(), 0)).x() <= barLeft);
        }
        screenshot(m_window.get(),
                   QStringLiteral("dialog_messages_") + dialog + QString::number(windowHeight));
    }

    void addUserSendsTheEmailLowerCasedOnce() {
        // The scripted 201 lets the add succeed, so the dialog's task ends with true.
        m_service->on("POST", kAddUser, ScriptedResponse::json(201, "{}"));
        AddUserDialog* dialog = openUserDialog();
        dialog->firstNameField()->setText(" Ann ");
        dialog->lastNameField()->setText("Lee");
        dialog->emailField()->setText("Ann.Lee@X.Example");
        dialog->confirmButton()->click();
        // The first click must set the dialog to submitting right away. That flag is what makes
        // the second click a no-op, and only one request is recorded.
        QVERIFY(dialog->isSubmitting());
        dialog->confirmButton()->click(); // ignored while the first runs
        QTRY_VERIFY(m_result->has_value());
        QCOMPARE(**m_result, true);
        QCOMPARE(m_service->requestsTo(kAddUser).size(), 1);
        const auto fields = m_service->requestsTo(kAddUser).first().formFields();
        QCOMPARE(fields.value("first_name"), QString(" Ann "));
        QCOMPARE(fields.value("email"), QString("ann.lee@x.example"));
        QCOMPARE(fields.value("mode"), QString("test"));
    }

    void editSendsOnlyTheNamesWithTheProfileId() {
        m_service->on("PATCH", kUpdateUser, ScriptedResponse::json(200, "{}"));
        // A user is passed in, so the dialog edits instead of adding, and the user's id "42" is
        // what the update request sends as user_profile_id.
        AddUserDialog* dialog =
            openUserDialog(AppUser{"42", "Ann", "Lee", "ann@x.example", AppUserType::agent});
        QCOMPARE(dialog->title(), QString("Edit User"));
        QVERIFY(!dialog->emailField()->isEnabled());
        QCOMPARE(dialog->emailField()->text(), QString("ann@x.example"));
        // Screen readers hear it as a field that cannot be changed, and cannot change it.
        QAccessibleInterface* email =
            QAccessible::queryAccessibleInterface(dialog->emailField()->lineEdit());
        // The accessible interface must give the field's label as its name and the stored email as
        // its value, and report it read-only with no editable-text interface. Its text interface
        // still reads the characters, so 0 to 3 yields "ann".
        QCOMPARE(email->text(QAccessible::Name), QString("Email"));
        QCOMPARE(email->text(QAccessible::Value), QString("ann@x.example"));
        QVERIFY(email->state().readOnly);
        QVERIFY(!email->state().editable);
        QVERIFY(!email->editableTextInterface());
        QCOMPARE(email->textInterface()->text(0, 3), QString("ann"));
        // It looks so too: a grey box without the outline, where the names are outlined on the
        // card; its text still reads.
        QWidget* emailField = dialog->emailField()->lineEdit()->parentWidget();
        // The line edits' parents are the boxes whose fill and border are drawn, so those are the
        // widgets grabbed here.
        QWidget* nameField = dialog->lastNameField()->lineEdit()->parentWidget();
        // contrast::background is applied over the whole grab of a field's box, and the checks
        // that follow compare its result with the theme colours.
        const auto fill = [this](QWidget* field) {
            const QImage box = pictureOf(m_window.get(), field);
            return contrast::background(box, box.rect());
        };
        // QTRY is used because the theme paint may land one event loop after the dialog appears.
        QTRY_COMPARE(fill(emailField), darkTheme().colors.surfaceContainerHighest);
        QTRY_COMPARE(fill(nameField), darkTheme().colors.surface);
        const QImage emailBox = pictureOf(m_window.get(), emailField);
        const QImage nameBox = pictureOf(m_window.get(), nameField);
        QVERIFY(contrast::textContrast(emailBox, emailBox.rect()) >= 4.5);
        const QRgb outline = darkTheme().colors.outline.rgb();
        // OR-ing in 0xff000000 forces the grabbed pixel opaque, so it matches QColor::rgb(), which
        // always has full alpha. The top-centre pixel lies on the border line of an outlined box.
        QCOMPARE(nameBox.pixel(nameBox.width() / 2, 0) | 0xff000000u, outline);
        QVERIFY((emailBox.pixel(emailBox.width() / 2, 0) | 0xff000000u) != outline);
        dialog->lastNameField()->setText("Lee-Ray");
        settle(20);
        screenshot(m_window.get(), "edit_user_dialog");
        dialog->confirmButton()->click();
        QTRY_VERIFY(m_result->has_value());
        // The email is left out of the update, and the field order is fixed, so the body is
        // compared as exact bytes.
        QCOMPARE(m_service->requestsTo(kUpdateUser).first().body,
                 QByteArray("user_profile_id=42&first_name=Ann&last_name=Lee-Ray"));
    }

    void failedAddKeepsTheDialogOpen() {
        // A 409 answer is scripted, so the add fails.
        m_service->on("POST", kAddUser, ScriptedResponse::json(409, R"({"server_message":"x"})"));
        AddUserDialog* dialog = openUserDialog();
        dialog->firstNameField()->setText("Ann");
        dialog->lastNameField()->setText("Lee");
        dialog->emailField()->setText("ann@x.example");
        dialog->confirmButton()->click();
        QTRY_COMPARE(popups().size(), 1);
        // The popup shows a fixed text, not the server's message "x".
        QCOMPARE(popups().first(),
                 (std::pair<QString, QString>{
                     "Action Failed", "Failed to add user. Please contact your administrator."}));
        // The same dialog pointer is still found undismissed, so the failure left it open. It has
        // also left the submitting state, kept the typed input, and not finished its task.
        QCOMPARE(find<AddUserDialog>(), dialog);
        QVERIFY(!dialog->isSubmitting());
        QCOMPARE(dialog->firstNameField()->text(), QString("Ann"));
        QVERIFY(!m_result->has_value());
    }

    void oneSourceIsFixedAndIdlessEntriesCannotBeTicked() {
        // Only QuickBooks is available here, so no source drop-down is built, and the source is
        // shown as a fixed line.
        AddClientDialog* dialog = openClientDialog(sources(false, true));
        QVERIFY(!dialog->sourceField());
        QCOMPARE(dialog->fixedSourceLine()->text(), QString("Datasource: QuickBooks"));
        // The entry with no company_name is shown as "Unnamed company". The entry with a name but
        // no realm_id is still listed.
        QCOMPARE(dialog->shownTenantNames(),
                 (QStringList{"Cedar Co", "Unnamed company", "No Id Inc"}));
        dialog->setTicked("Unnamed company", true); // a numeric id is read as its digits
        dialog->setTicked("No Id Inc", true);
        // Ticking both rows yields only "111". The numeric realm_id becomes its digits, and the
        // row without an id adds nothing.
        QCOMPARE(dialog->tickedIds(), QStringList{"111"});
        settle(20);
        screenshot(m_window.get(), "add_client_dialog_quickbooks");
    }

    void switchingTheSourceClearsTicksAndSearchKeepsHiddenOnes() {
        m_service->on("POST", kInvite, ScriptedResponse::json(201, "{}"));
        AddClientDialog* dialog = openClientDialog(sources(true, true));
        QVERIFY(dialog->sourceField());
        // No source is chosen yet, so the tenant list is not shown in the dialog.
        QVERIFY(dialog->tenantList()->isHidden() || !dialog->tenantList()->isVisibleTo(dialog));
        dialog->sourceField()->choose("xero");
        dialog->setTicked("Bolt Ltd", true);
        dialog->setTicked("ACME Holdings", true);
        dialog->sourceField()->choose("quickbooks");
        // Switching to QuickBooks drops the Xero ticks, and switching back does not bring them
        // back, so they are ticked again below.
        QVERIFY(dialog->tickedIds().isEmpty());
        dialog->sourceField()->choose("xero");
        dialog->setTicked("Bolt Ltd", true);
        dialog->setTicked("ACME Holdings", true);
        dialog->searchField()->setText("acme");
        // The search is case-insensitive: "acme" shows "ACME Holdings" only. Bolt Ltd stays ticked
        // while it is hidden.
        QCOMPARE(dialog->shownTenantNames(), QStringList{"ACME Holdings"});

        // Unlike the add-user dialog, the invite trims the names and the email and lower-cases the
        // email, as the expected JSON shows.
        dialog->firstNameField()->setText(" Cy ");
        dialog->lastNameField()->setText("Dee");
        dialog->emailField()->setText("  Cy.Dee@Example.COM ");
        dialog->grantAllBox()->setChecked(true);
        settle(20);
        screenshot(m_window.get(), "add_client_dialog_both");
        dialog->inviteButton()->click();
        QTRY_VERIFY(m_result->has_value());
        QCOMPARE(**m_result, true);
        const Json sent = Json::parse(m_service->requestsTo(kInvite).first().body.toStdString());
        // Both tenancies are sent in the order they were ticked, Bolt (x2) then ACME (x1), so the
        // hidden row is included. The comparison is of parsed JSON, so key order and spacing do
        // not matter, and the dump is printed on mismatch.
        QVERIFY2(sent == Json::parse(
                             R"({"first_name":"Cy","last_name":"Dee","email":"cy.dee@example.com",
            "tenancies":[{"datasource_keyword":"xero","foreign_tenant_id":"x2"},
                         {"datasource_keyword":"xero","foreign_tenant_id":"x1"}],
            "grant_all_permissions":true})"),
                 sent.dump().c_str());
        QTRY_COMPARE(popups().size(), 1);
        // On success a popup confirms the invite and names the lower-cased address.
        QCOMPARE(
            popups().first(),
            (std::pair<QString, QString>{
                "Client Invited", "Client invitation sent successfully to cy.dee@example.com."}));
    }

    // "Grant all permissions" is ticked as the tenancy rows are, with a box of the same size;
    // a click on its label ticks it.
    void grantAllTicksLikeTheTenancyRows() {
        // Xero only, so the tenant list is shown at once without choosing a source.
        AddClientDialog* dialog = openClientDialog(sources(true, false));
        TickListView* rows = dialog->tenantList();
        // The first row's box has to be inside the visible viewport before a click at its centre
        // can tick it.
        QTRY_VERIFY(rows->isVisible() && rows->model() && rows->model()->rowCount() > 0 &&
                    rows->viewport()->rect().contains(rows->boxRect(0)));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->boxRect(0).center());
        QCheckBox* grantAll = dialog->grantAllBox();
        // The click lands 60 px in from the left of the box, on its text, so ticking from the
        // label is what gets tested.
        QTest::mouseClick(grantAll, Qt::LeftButton, {}, QPoint(60, grantAll->height() / 2));
        QVERIFY(grantAll->isChecked());
        // The click on the row ticked the first Xero tenant, x1.
        QCOMPARE(dialog->tickedIds(), QStringList{"x1"});
        // Finds where the ticked fill is drawn in a widget, by the bounds of the primary-coloured
        // pixels in its grab.
        const auto tickIn = [this](QWidget* widget) {
            return primaryPixels(pictureOf(m_window.get(), widget));
        };
        QTRY_VERIFY(!tickIn(rows->viewport()).isEmpty());
        const QRect rowTick = tickIn(rows->viewport());
        // Matching sizes of the primary-colour bounds show that both boxes are drawn at the same
        // size.
        QTRY_COMPARE(tickIn(grantAll).size(), rowTick.size());
        const QRect grantTick = tickIn(grantAll);
        // Its box stands below theirs, in line.
        QCOMPARE(grantAll->mapTo(dialog, grantTick.topLeft()).x(),
                 rows->viewport()->mapTo(dialog, rowTick.topLeft()).x());
        // The screenshot is saved after the pixel checks, with both ticks visible.
        screenshot(m_window.get(), "add_client_dialog_ticks");
    }

    void inviteRefusals_data() {
        QTest::addColumn<bool>("chooseSource");
        // This column's existing comment gives the meaning of an empty value. A non-empty value
        // names the title of the popup that must appear.
        QTest::addColumn<QString>("popup"); // empty: the drop-down answers "Required"
        QTest::newRow("no source chosen") << false << QString();
        QTest::newRow("no tenancy ticked") << true << QString("Tenancy Required");
    }
    void inviteRefusals() {
        QFETCH(bool, chooseSource);
        QFETCH(QString, popup);
        AddClientDialog* dialog = openClientDialog(sources(true, true));
        if (chooseSource)
            dialog->sourceField()->choose("quickbooks");
        dialog->firstNameField()->setText("Cy");
        dialog->lastNameField()->setText("Dee");
        dialog->emailField()->setText("cy@dee.example");
        dialog->inviteButton()->click();
        // The refusals are synchronous, but settling gives any stray request or popup time to show
        // up before the checks.
        settle(20);
        if (popup.isEmpty()) {
            QCOMPARE(dialog->sourceField()->errorText(), std::optional<QString>("Required"));
            QVERIFY(popups().isEmpty());
        } else {
            QCOMPARE(popups().size(), 1);
            QCOMPARE(popups().first().first, popup);
        }
        QVERIFY(m_service->requestsTo(kInvite).isEmpty());
    }

    void failedInvitationKeepsTheInput() {
        // A 500 with an empty body is scripted, so the invite fails.
        m_service->on("POST", kInvite, ScriptedResponse::json(500, ""));
        AddClientDialog* dialog = openClientDialog(sources(true, false));
        dialog->setTicked("Bolt Ltd", true);
        dialog->firstNameField()->setText("Cy");
        dialog->lastNameField()->setText("Dee");
        dialog->emailField()->setText("cy@dee.example");
        dialog->inviteButton()->click();
        QTRY_COMPARE(popups().size(), 1);
        QCOMPARE(popups().first().first, QString("Invitation Failed"));
        QCOMPARE(find<AddClientDialog>(), dialog);
        // The ticked Bolt Ltd row (x2) survives the failure along with the typed fields.
        QCOMPARE(dialog->tickedIds(), QStringList{"x2"});
        QVERIFY(!dialog->isSubmitting());
    }

    void bulkFileDialogConfirmsOnlyAChosenFile() {
        // The chooser answers with the next of these picks; nothing stands for a cancel.
        m_picks = {std::nullopt, QString("C:\\data\\list.xlsx"), std::nullopt};
        // askForBulkFile is started detached and runs until it first suspends, so the dialog is on
        // the host before find is called.
        startDetached(askForBulkFile(), "test dialog");
        BulkInviteDialog* dialog = find<BulkInviteDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileField()->text(), QString("No file selected"));
        dialog->attachButton()->click();
        settle(10);
        // The first pick was a cancel, so no file is set and confirm stays inactive.
        QVERIFY(!dialog->confirmButton()->isActive());
        dialog->attachButton()->click();
        settle(10);
        // After the second pick the field shows only the file name taken from the full Windows
        // path.
        QCOMPARE(dialog->fileField()->text(), QString("list.xlsx"));
        dialog->attachButton()->click(); // cancelled: the earlier pick stays
        settle(10);
        QCOMPARE(dialog->chosenPath(), std::optional<QString>("C:\\data\\list.xlsx"));
        screenshot(m_window.get(), "bulk_invite_dialog");
        dialog->confirmButton()->click();
        QTRY_VERIFY(m_bulkPath.has_value());
        QCOMPARE(*m_bulkPath, std::optional<QString>("C:\\data\\list.xlsx"));
    }

    void bulkFileDialogCloseGivesNothing() {
        // A single pick is queued because only one attach click is made.
        m_picks = {QString("a.csv")};
        startDetached(askForBulkFile(), "test dialog");
        find<BulkInviteDialog>()->attachButton()->click();
        settle(10);
        // Closing instead of confirming ends ask with nullopt, even though a file was chosen.
        find<BulkInviteDialog>()->closeButton()->click();
        QTRY_VERIFY(m_bulkPath.has_value());
        QCOMPARE(*m_bulkPath, std::nullopt);
    }
};

// QTEST_MAIN builds a QApplication and runs each private slot as a test, calling init and cleanup
// around each one.
QTEST_MAIN(TestMemberDialogs)
#include "test_member_dialogs.moc"
