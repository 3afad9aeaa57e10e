#include "components/animated_logo_widget.h"
#include "components/busy_layer_widget.h"
#include "components/icon_button_widget.h"
#include "components/info_footer_widget.h"
#include "components/progress_indicator_widget.h"
#include "features/settings/frame/settings_page_frame.h"
#include "shell/router/app_router.h"
#include "support/screenshot.h"
#include "support/stale_pixels.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

struct NamedLayout {
    const char* name;
    const SettingsFrameLayout* layout;
};

const SettingsFrameLayout* layoutNamed(const QString& name) {
    static const NamedLayout all[] = {
        {"sourcesOverview", &settings_frame::sourcesOverview},
        {"perSourceSettings", &settings_frame::perSourceSettings},
        {"clientManagement", &settings_frame::clientManagement},
        {"googleDriveFiles", &settings_frame::googleDriveFiles},
        {"userPermissions", &settings_frame::userPermissions},
        {"reportsSetup", &settings_frame::reportsSetup},
        {"passwordChangeStart", &settings_frame::passwordChangeStart},
        {"setupGuide", &settings_frame::setupGuide},
        {"userSetup", &settings_frame::userSetup},
    };
    for (const NamedLayout& entry : all) {
        if (name == QLatin1String(entry.name))
            return entry.layout;
    }
    qFatal("no such layout");
}

// A frame around a small form: a field and a button.
struct FramedForm {
    QLineEdit* field = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Save"));
    int backs = 0;
    std::unique_ptr<SettingsPageFrame> frame;

    explicit FramedForm(const SettingsFrameLayout& layout, QSize size = QSize(1000, 800)) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(field);
        column->addWidget(button);
        frame = std::make_unique<SettingsPageFrame>(layout, content, [this] { ++backs; });
        frame->resize(size);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    }
};

} // namespace

// The frame of the settings pages: the card's size by the page's row and the window, the back
// arrow, the footer, and a busy layer that nothing gets past.
class TestSettingsFrame : public QObject {
    Q_OBJECT

private slots:
    void cardSizeFollowsTheTableAndTheWindow_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height"); // 0: as its content asks
        QTest::newRow("wide card in a wide window")
            << "perSourceSettings" << QSize(1200, 800) << 750 << 0;
        QTest::newRow("wide card in a narrow window")
            << "perSourceSettings" << QSize(600, 800) << 568 << 0;
        QTest::newRow("client management in a narrow window")
            << "clientManagement" << QSize(700, 800) << 668 << 0;
        QTest::newRow("sources overview") << "sourcesOverview" << QSize(1000, 800) << 450 << 0;
        // Shares of the window's height are shares of what its title bar (50) leaves.
        QTest::newRow("three quarters high") << "reportsSetup" << QSize(1000, 800) << 650 << 562;
        QTest::newRow("taller window, taller card")
            << "googleDriveFiles" << QSize(1000, 900) << 650 << 637;
        QTest::newRow("three quarters both ways")
            << "userPermissions" << QSize(1200, 800) << 900 << 562;
    }
    void cardSizeFollowsTheTableAndTheWindow() {
        QFETCH(QString, layout);
        QFETCH(QSize, window);
        QFETCH(int, width);
        QFETCH(int, height);
        FramedForm form(*layoutNamed(layout), QSize(1000, 800));
        form.frame->resize(window); // resizing, not only the first size, resizes the card
        QTRY_COMPARE(form.frame->card()->width(), width);
        if (height > 0)
            QCOMPARE(form.frame->card()->height(), height);
        else
            QVERIFY(form.frame->card()->height() < window.height() / 2);
        // The logo stands centred above the card with the page's gap.
        QWidget* logo = form.frame->logo();
        QCOMPARE(logo->height(), 114);
        QCOMPARE(form.frame->card()->y() - logo->geometry().bottom() - 1,
                 layoutNamed(layout)->logoGap);
    }

    // A card whose content wraps is as high as its lines at the card's own width, not at the
    // page's.
    void wrappingContentGetsItsHeightAtTheCardsWidth() {
        auto* text = new QLabel(QString("A long line of words that wraps. ").repeated(24));
        text->setWordWrap(true);
        SettingsPageFrame frame(settings_frame::sourcesOverview, text, {});
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTRY_COMPARE(frame.card()->width(), 450);
        QTRY_VERIFY(text->height() >= text->heightForWidth(text->width()));
        QCOMPARE(text->width(), 450 - 2 * settings_frame::sourcesOverview.cardPadding);
    }

    // The glow follows a card that shrinks (nothing left behind where the card was) or grows
    // (round its new edges), also when the card then outgrows the page and the page scrolls.
    void theGlowFollowsTheCard_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("shrinks") << 300 << 120;
        QTest::newRow("grows") << 240 << 380;
        QTest::newRow("grows past the page") << 240 << 700;
    }
    void theGlowFollowsTheCard() {
        QFETCH(int, from);
        QFETCH(int, to);
        auto* content = new QWidget;
        content->setFixedHeight(from);
        SettingsPageFrame frame(settings_frame::sourcesOverview, content, {});
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(stalePixels(frame, frame), 0);
        content->setFixedHeight(to);
        QTRY_COMPARE(frame.card()->height(), to + 60);
        QCOMPARE(stalePixels(frame, frame), 0);
        screenshot(&frame, QStringLiteral("glow_") + QTest::currentDataTag());
    }

    // A card three quarters of the window high leaves the page unscrolled at the starting size;
    // where a page must scroll, its scroll bar starts below the title bar.
    void aCardOfAShareFitsTheWindow_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QSize>("window");
        QTest::newRow("accounts, starting size") << "googleDriveFiles" << QSize(1000, 800);
        QTest::newRow("reports, maximised") << "reportsSetup" << QSize(1600, 1000);
        QTest::newRow("permissions, starting size") << "userPermissions" << QSize(1000, 800);
    }
    void aCardOfAShareFitsTheWindow() {
        QFETCH(QString, layout);
        QFETCH(QSize, window);
        FramedForm form(*layoutNamed(layout), window);
        auto* scroll = form.frame->findChild<QScrollArea*>();
        QTRY_COMPARE(form.frame->card()->height(), int((window.height() - 50) * 0.75));
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        const QRect card(form.frame->card()->mapTo(form.frame.get(), QPoint()),
                         form.frame->card()->size());
        QVERIFY2(card.bottom() < window.height() - 16, qPrintable(QString::number(card.bottom())));

        form.frame->resize(window.width(), 500);
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        // The bar's thumb runs below the title bar, not beside its buttons.
        QScrollBar* bar = scroll->verticalScrollBar();
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->minimum();
        option.pageStep = bar->pageStep();
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                         QStyle::SC_ScrollBarSlider, bar);
        const int top = bar->mapTo(form.frame.get(), thumb.topLeft()).y();
        QVERIFY2(top >= 50, qPrintable(QString::number(top)));
    }

    void partsFollowTheTable_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QString>("indicator"); // what the busy layer shows, if there is one
        QTest::addColumn<int>("alpha");
        QTest::newRow("sources overview") << "sourcesOverview" << true << "" << 0;
        QTest::newRow("per-source settings") << "perSourceSettings" << true << "logo" << 30;
        QTest::newRow("reports setup") << "reportsSetup" << false << "progress" << 30;
        QTest::newRow("password change") << "passwordChangeStart" << true << "logo" << 130;
        QTest::newRow("setup guide") << "setupGuide" << true << "" << 0;
    }
    void partsFollowTheTable() {
        QFETCH(QString, layout);
        QFETCH(bool, footer);
        QFETCH(QString, indicator);
        QFETCH(int, alpha);
        FramedForm form(*layoutNamed(layout));
        QCOMPARE(bool(form.frame->footer()), footer);
        BusyLayerWidget* busy = form.frame->busyLayer();
        QCOMPARE(bool(busy), !indicator.isEmpty());
        if (busy) {
            QCOMPARE(busy->alpha(), alpha);
            QCOMPARE(bool(busy->logo()), indicator == QLatin1String("logo"));
            QCOMPARE(bool(busy->indicator()), indicator == QLatin1String("progress"));
            if (busy->logo())
                QCOMPARE(busy->logo()->size(), QSize(240, 240));
        }
        // The back arrow at 16 from the left, 16 below the title bar, runs the page's action.
        IconButtonWidget* back = form.frame->backButton();
        QCOMPARE(back->pos(), QPoint(16, 66));
        QCOMPARE(back->accessibleName(), QStringLiteral("Back"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(form.backs, 1);
    }

    void backActionsGoToTheirPaths_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("location"); // empty: the page decides
        QTest::newRow("to the hub") << "reportsSetup"
                                    << "/settings";
        QTest::newRow("to the sources") << "perSourceSettings"
                                        << "/settings/sources-setup";
        QTest::newRow("to a source") << "googleDriveFiles"
                                     << "/settings/sources-setup/google-drive";
        QTest::newRow("to the users") << "clientManagement"
                                      << "/settings/user-setup";
    }
    void backActionsGoToTheirPaths() {
        QFETCH(QString, layout);
        QFETCH(QString, location);
        AppRouter router([] { return SignInState{false, true}; });
        router.go(QStringLiteral("/chat"));
        backActionOf(router, *layoutNamed(layout))();
        QCOMPARE(router.location(), location);
        QVERIFY(!backActionOf(router, settings_frame::sharepointFileBrowser));
        goToSourcesSetup(router);
        QCOMPARE(router.location(), QStringLiteral("/settings/sources-setup"));
        goToSettings(router);
        QCOMPARE(router.location(), QStringLiteral("/settings"));
    }

    void busyLayerKeepsThePointerAndTheKeyboard() {
        FramedForm form(settings_frame::userSetup);
        screenshot(form.frame.get(), QStringLiteral("settings_frame"));
        QSignalSpy saves(form.button, &QPushButton::clicked);
        form.button->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), form.button);

        form.frame->setBusy(true);
        QVERIFY(form.frame->isBusy());
        BusyLayerWidget* layer = form.frame->busyLayer();
        QCOMPARE(QApplication::focusWidget(), layer);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(layer, Qt::Key_Space);
            QTest::keyClick(layer, Qt::Key_Return);
            QTest::keyClick(layer, Qt::Key_Enter);
        }
        QTest::keyClicks(layer, QStringLiteral("typed"));
        // Tab leads to the back arrow alone, and from it back to the layer.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), form.frame->backButton());
            if (key == Qt::Key_Tab)
                screenshot(form.frame.get(), QStringLiteral("settings_frame_busy_back"));
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), layer);
        }
        QCOMPARE(saves.count(), 0);
        QVERIFY(form.field->text().isEmpty());

        // The focus moved beneath by the page itself comes back to the layer.
        form.field->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), layer);

        // Clicks anywhere but on the back arrow reach nothing beneath.
        QWindow* window = form.frame->windowHandle();
        const auto centreOf = [&form](QWidget* widget) {
            return widget->mapTo(form.frame.get(), widget->rect().center());
        };
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(form.button));
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(form.field));
        QCOMPARE(saves.count(), 0);
        QCOMPARE(form.backs, 0);
        QCOMPARE(QApplication::focusWidget(), layer);

        // When it goes, the focus is back where it was and the controls answer again.
        form.frame->setBusy(false);
        QCOMPARE(QApplication::focusWidget(), form.button);
        QTest::keyClick(form.button, Qt::Key_Space);
        QCOMPARE(saves.count(), 1);
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(form.frame->backButton()));
        QCOMPARE(form.backs, 1);
    }

    // Whatever a page waits for, its back arrow leaves it: clicked, or reached with Tab and
    // pressed with Space.
    void backArrowLeavesABusyPage_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("byKeyboard");
        for (const char* name : {"userSetup", "perSourceSettings", "reportsSetup"}) {
            QTest::addRow("%s, clicked", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, keyboard", name) << QString::fromLatin1(name) << true;
        }
    }
    void backArrowLeavesABusyPage() {
        QFETCH(QString, layout);
        QFETCH(bool, byKeyboard);
        FramedForm form(*layoutNamed(layout));
        form.button->setFocus(Qt::OtherFocusReason);
        form.frame->setBusy(true);
        QVERIFY(form.frame->isBusy());
        IconButtonWidget* back = form.frame->backButton();
        if (byKeyboard) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), back);
            QTest::keyClick(back, Qt::Key_Space);
        } else {
            QTest::mouseClick(form.frame->windowHandle(), Qt::LeftButton, {},
                              back->mapTo(form.frame.get(), back->rect().center()));
        }
        QCOMPARE(form.backs, 1);
    }

    // The page took down the control the focus came from while busy: as the layer goes, the
    // focus moves on instead of staying on the hidden layer, where no key would do anything.
    void busyLayerLetsTheFocusGoWhenItsControlIsGone() {
        FramedForm form(settings_frame::userSetup);
        form.field->setFocus(Qt::OtherFocusReason);
        form.frame->setBusy(true);
        BusyLayerWidget* layer = form.frame->busyLayer();
        QCOMPARE(QApplication::focusWidget(), layer);
        delete form.field;
        form.frame->setBusy(false);
        QVERIFY(QApplication::focusWidget());
        QVERIFY(QApplication::focusWidget() != layer);
    }

    void firstLoadShowsOnlyTheLogoAndTheBackArrow() {
        FramedForm form(settings_frame::perSourceSettings);
        form.frame->setFirstLoadPending(true);
        QVERIFY(!form.frame->card()->isVisible());
        QVERIFY(!form.frame->footer()->isVisible());
        QVERIFY(form.frame->backButton()->isVisible());
        auto logos = form.frame->findChildren<AnimatedLogoWidget*>();
        QVERIFY(std::any_of(logos.begin(), logos.end(),
                            [](AnimatedLogoWidget* logo) { return logo->isVisible(); }));
        form.frame->setFirstLoadPending(false);
        QVERIFY(form.frame->card()->isVisible());
        QVERIFY(form.frame->footer()->isVisible());
    }
};

QTEST_MAIN(TestSettingsFrame)
#include "test_settings_frame.moc"
