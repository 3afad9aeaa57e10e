/*
 * Checks the quick start guide page, the static instructions shown at /settings/setup-guide.
 * GuideWindow pairs a router that always reports a signed-in, non-loading user with a
 * SetupGuidePage of a chosen size, navigates to the guide and waits for the window to show. The
 * tests compare the accessible names of the guide's labels with expectedGuide, check the card's
 * height against room() in a low and a tall window, and check that the back arrow returns to
 * /settings.
 */
#include "components/icon_button_widget.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/setup_guide/setup_guide_page.h"
#include "shell/router/app_router.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// What the guide reads, label by label: the numbers of the steps stand on their own.
QStringList steps(std::initializer_list<const char*> texts) {
    // Numbers restart at 1 on each call: steps({"a", "b"}) gives "1.", "a", "2.", "b", each number
    // a label of its own.
    QStringList out;
    int number = 0;
    for (const char* text : texts) {
        out.append(QString::number(++number) + u'.');
        out.append(QString::fromUtf8(text));
    }
    return out;
}

// Headings and lines that stand alone are single entries; numbered lists go through steps.
QStringList expectedGuide() {
    QStringList g;
    g << "1. Connect Your Data Source"
      << "(Xero, QuickBooks, SharePoint, Google Drive, etc.)";
    g << steps({"Open Settings in the app.", "Select Connected Sources.",
                "Left click your data source icon.",
                "Your browser will open — log in and allow access.",
                "Once you see Authentication Successful, return to the app.",
                "Right click the data source icon → Check Connection."});
    g << "The icon will glow green when connected."
      << "If you have multiple Xero or QuickBooks tenants";
    g << steps({"Right click the data source icon → Settings.", "Select Add Tenant.",
                "Authenticate in your browser, then return to the app."});
    g << "2. Set User Permissions (not available on mobile)";
    g << steps({"Go back to Settings (top left back arrow).", "Choose User Permissions.",
                "In the dropdown (top-left), select your Datasource.",
                "On the right, select the User.", "Check the permissions you want to enable.",
                "Click Save.", "Close the page — you can now start querying your data."});
    g << "Permissions for Multiple Tenants (Xero & QuickBooks)";
    g << steps({"Open User Permissions.", "Select the Datasource (Xero or QB).",
                "Under the datasource, choose the specific company/organisation.",
                "On the right, select the User.", "Tick the permissions you want → Save."});
    g << "(Repeat for each connected tenant)"
      << "3. Add Users (not available on mobile)";
    g << steps({"Go to Settings → Manage Users → Add Users.",
                "Enter the user’s details then click Save."});
    g << "•  The user’s login credentials will be automatically sent to the email provided."
      << "4. Add Files from Google Drive (Using Google Picker) (not available on mobile)";
    g << steps({"Make sure your Google Drive datasource is connected (see Connect Your Data "
                "Source section).",
                "Right click the Google Drive icon → Settings.",
                "Click Add Files (opens Google Picker in your browser).",
                "Select Choose File from Google Drive.",
                "To pick multiple files → hold Ctrl while clicking.",
                "Click Select to save your chosen files."});
    // This section's seventh step follows a line of its own, so it is written out here, because
    // steps would restart at 1.
    g << "You’ll see a full list of added files. Repeat as needed."
      << "7."
      << "Return to the app."
      << "5. Check Files Added";
    g << steps({"Right click the Google Drive icon → Settings.", "Click Check Files."});
    g << "Note: The same button allows both Add Files and Check Files depending on context.";
    return g;
}

struct GuideWindow {
    // The state never changes: not loading, with a token, so the router never sends the page away.
    AppRouter router{[] {
        return SignInState{false, true};
    }};
    // Declared after router, so the router exists before the page is constructed with it.
    std::unique_ptr<SetupGuidePage> page = std::make_unique<SetupGuidePage>(router);

    explicit GuideWindow(QSize size) {
        // Sets the location the page is shown at, so the back-arrow test can see the move.
        router.go(QStringLiteral("/settings/setup-guide"));
        page->resize(size);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qFatal("the guide was not shown");
    }
    QWidget* card() const { return page->frame()->card(); }
    QScrollBar* bar() const { return page->guideList()->verticalScrollBar(); }
    // Where the card may reach: the page less the title bar, the margin, the logo and the gap.
    int room() const { return page->height() - 50 - 16 - 114 - 25; }
};

} // namespace

// The written quick start guide: its text as written, and a card that grows, then scrolls.
class TestSetupGuidePage : public QObject {
    Q_OBJECT

private slots:
    void theGuideReadsAsWritten() {
        GuideWindow w(QSize(1000, 800));
        QStringList read;
        // Only labels with an accessible name count, in findChildren order, which must match the
        // guide's reading order.
        for (QLabel* label : w.page->guideList()->widget()->findChildren<QLabel*>()) {
            if (!label->accessibleName().isEmpty())
                read.append(label->accessibleName());
        }
        QCOMPARE(read, expectedGuide());
        QStringList above;
        // The card's labels outside the guide list: its title and introduction.
        for (QLabel* label : w.card()->findChildren<QLabel*>()) {
            if (!w.page->guideList()->isAncestorOf(label))
                above.append(label->text());
        }
        QCOMPARE(above, (QStringList{"Quick Start Guide",
                                     "This guide helps you connect your data source, set "
                                     "permissions, and (if needed) add files from Sharepoint."}));
        // The card keeps a width of 650 in a 1000-wide window.
        QCOMPARE(w.card()->width(), 650);
        QVERIFY(w.page->frame()->footer());
        screenshot(w.page.get(), QStringLiteral("setup_guide"));
    }

    // A low window: the card takes the height left and the guide scrolls inside it, its thumb
    // showing; a tall one: the card is as tall as the guide.
    void theCardGrowsThenScrolls_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("low window") << 600 << true;
        QTest::newRow("tall window") << 3200 << false;
    }
    void theCardGrowsThenScrolls() {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        GuideWindow w(QSize(1000, height));
        // A maximum above zero means the guide overflows its viewport; QTRY lets the layout settle
        // first.
        QTRY_COMPARE(w.bar()->maximum() > 0, scrolls);
        QCOMPARE(w.bar()->isVisible(), scrolls);
        if (scrolls) {
            // For the 600-high window the card fills exactly the 395 pixels of room.
            QTRY_COMPARE(w.card()->height(), w.room());
            QVERIFY(w.card()->mapTo(w.page.get(), QPoint(0, w.card()->height())).y() <=
                    w.page->height());
            screenshot(w.page.get(), QStringLiteral("setup_guide_low_window"));
        } else {
            // The tall window leaves 3200 - 205 = 2995 pixels of room, more than the guide needs.
            QVERIFY(w.card()->height() < w.room());
        }
    }

    void theBackArrowReturnsToTheHubFromAnyPosition() {
        GuideWindow w(QSize(1000, 600));
        QTRY_VERIFY(w.bar()->maximum() > 0);
        // Scrolled to the bottom first, so the back arrow is shown to work from any position.
        w.bar()->setValue(w.bar()->maximum());
        QTest::mouseClick(w.page->frame()->backButton(), Qt::LeftButton);
        // Compared right after the click: going back is immediate.
        QCOMPARE(w.router.location(), QStringLiteral("/settings"));
    }
};

QTEST_MAIN(TestSetupGuidePage)
#include "test_setup_guide_page.moc"
