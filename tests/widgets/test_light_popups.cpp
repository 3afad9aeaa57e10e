#include "components/drop_down_field.h"
#include "components/raised_card_widget.h"
#include "support/contrast.h"
#include "support/screen_checks.h"
#include "support/screenshot.h"
#include "theme/dark_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// A light card holding a drop-down of three entries, as the dialogs and settings pages have.
struct CardWithDropDown {
    RaisedCardWidget card;
    DropDownField* field =
        new DropDownField(QStringLiteral("Select datasource"),
                          {{"Xero", "xero"}, {"QuickBooks", "quickbooks"}, {"Sharepoint", "sp"}});

    CardWithDropDown() {
        auto* column = new QVBoxLayout(&card);
        column->addWidget(field);
        card.setCardWidth(400);
        card.show();
    }
};

// Whether the popup's ground, as drawn, is light: the surface it opens from.
bool drawnLight(QWidget* popup) {
    const QImage picture = popup->grab().toImage();
    return contrast::relativeLuminance(contrast::background(picture, picture.rect())) > 0.8;
}

} // namespace

// Popups opened from the light surfaces (drop-down lists, menus, tooltips) draw dark text on a
// light ground, as the surface they open from does.
class TestLightPopups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyDarkTheme(); }

    void dropDownListsReadOnALightCard() {
        CardWithDropDown form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.card));
        QComboBox* box = form.field->comboBox();
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        QVERIFY(drawnLight(list->window()));
        // Every entry, not only the one under the pointer.
        QVERIFY2(screen_checks::weakestRowContrast(list) >= 4.5,
                 qPrintable(QString::number(screen_checks::weakestRowContrast(list))));
        screenshot(list->window(), QStringLiteral("drop_down_list"));
        // The entry under the pointer is lit, and reads as well.
        QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
        QTRY_COMPARE(list->currentIndex().row(), 1);
        QVERIFY(screen_checks::weakestRowContrast(list) >= 4.5);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
    }

    void menusAndTooltipsReadToo() {
        RaisedCardWidget card;
        card.setCardWidth(300);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        QMenu menu(&card);
        menu.addAction(QStringLiteral("Add one"));
        menu.addAction(QStringLiteral("Add bulk"));
        menu.popup(card.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(drawnLight(&menu));
        const QImage picture = menu.grab().toImage();
        const qreal scale = picture.devicePixelRatio();
        for (QAction* action : menu.actions()) {
            const QRect box = menu.actionGeometry(action);
            const double ratio =
                contrast::textContrast(picture, QRect(box.topLeft() * scale, box.size() * scale));
            QVERIFY2(ratio >= 4.5, qPrintable(action->text() + ": " + QString::number(ratio)));
        }
        menu.close();

        QToolTip::showText(card.mapToGlobal(QPoint(20, 20)), QStringLiteral("Remove tool"), &card);
        QWidget* tip = nullptr;
        QTRY_VERIFY((tip = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    return w;
            return static_cast<QWidget*>(nullptr);
        }()));
        const QImage tipPicture = tip->grab().toImage();
        QVERIFY(contrast::textContrast(tipPicture, tipPicture.rect()) >= 4.5);
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestLightPopups)
#include "test_light_popups.moc"
