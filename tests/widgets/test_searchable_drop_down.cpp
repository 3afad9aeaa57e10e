/*
 * Tests SearchableDropDown, a field whose list opens with a search box and filters items by their
 * search keys rather than their labels. init builds a fresh 500 by 600 window holding the field
 * above a stretch, and cleanup destroys it. The tests read results through the field's filter
 * model, list view, search box and chosen signal. They cover filtering, keyboard choice and
 * Escape, closing on an outside click, opening on a dialog's layer, and the list height limit.
 */
#include "components/alert_dialog.h"
#include "components/overlay_layer.h"
#include "components/search_key_filter.h"
#include "components/searchable_drop_down.h"
#include "theme/dark_theme.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The searchable drop-down: filtering, the keyboard, closing, and where its list opens.
class TestSearchableDropDown : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through parenting. The pointer dangles after cleanup until init sets it
    // again.
    SearchableDropDown* m_field = nullptr;

    // Reads column 0 of the filter model in row order, which is exactly the labels the list shows
    // after filtering.
    QStringList shownLabels() const {
        QStringList out;
        for (int row = 0; row < m_field->filter()->rowCount(); ++row)
            out.append(m_field->filter()->index(row, 0).data().toString());
        return out;
    }

private slots:
    // Runs once before all tests, so every test runs under the dark theme.
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(500, 600);
        auto* column = new QVBoxLayout(m_window.get());
        m_field = new SearchableDropDown(QStringLiteral("Choose tenant"), m_window.get());
        // Labels and search keys differ on purpose: the search looks at the keys only.
        m_field->setItems({{"North (T1)", {"North", "T1"}},
                           {"South (T2)", {"South", "T2"}},
                           {"Harbour (X9)", {"Harbour", "X9"}}});
        // The stretch added next leaves empty window area below the field, and the outside-click
        // test clicks there.
        column->addWidget(m_field);
        column->addStretch(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void searchKeepsMatchingKeys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // The search text "(" occurs only in labels, so an empty result shows that labels are
        // ignored. "sOUTH" matches the key "South" regardless of case.
        QTest::newRow("empty keeps all")
            << "" << QStringList{"North (T1)", "South (T2)", "Harbour (X9)"};
        QTest::newRow("ignores case") << "sOUTH" << QStringList{"South (T2)"};
        QTest::newRow("by id") << "t" << QStringList{"North (T1)", "South (T2)"};
        QTest::newRow("label only text") << "(" << QStringList();
    }
    void searchKeepsMatchingKeys() {
        QFETCH(QString, text);
        // The field is opened first so the search box exists and takes the typed text. QTEST then
        // compares the result with the "shown" column.
        m_field->open();
        QTest::keyClicks(m_field->searchBox(), text);
        QTEST(shownLabels(), "shown");
    }

    void keyboardChoosesAndEscapeCloses() {
        QSignalSpy chosen(m_field, &SearchableDropDown::chosen);
        m_field->setFocus();
        // Space opens the list and moves focus into the search box.
        QTest::keyClick(m_field, Qt::Key_Space);
        QVERIFY(m_field->isOpen());
        QCOMPARE(QApplication::focusWidget(), m_field->searchBox());
        // The list opens on row 0. Two Downs reach row 2, the third is clamped there, and Up
        // returns to row 1. Return then chooses index 1, "South (T2)".
        QTest::keyClick(m_field->searchBox(), Qt::Key_Down);
        QTest::keyClick(m_field->searchBox(), Qt::Key_Down);
        QTest::keyClick(m_field->searchBox(), Qt::Key_Down); // stays on the last
        QTest::keyClick(m_field->searchBox(), Qt::Key_Up);
        QTest::keyClick(m_field->searchBox(), Qt::Key_Return);
        QVERIFY(!m_field->isOpen());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 1);
        QCOMPARE(m_field->currentText(), QString("South (T2)"));

        // Reopened, the list starts on the chosen item; Escape leaves it unchanged.
        QTest::keyClick(m_field, Qt::Key_Down);
        QCOMPARE(m_field->listView()->currentIndex().row(), 1);
        // Typing "harb" narrows the list, but Escape discards it. No choice is emitted, the index
        // stays 1, and focus returns to the field.
        QTest::keyClicks(m_field->searchBox(), "harb");
        QTest::keyClick(m_field->searchBox(), Qt::Key_Escape);
        QVERIFY(!m_field->isOpen());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(m_field->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), m_field);
        // Setting the value from state is not a choice.
        m_field->setCurrentIndex(0);
        QCOMPARE(chosen.size(), 1);
    }

    void aClickElsewhereClosesAndAClickOnARowChooses() {
        QSignalSpy chosen(m_field, &SearchableDropDown::chosen);
        m_field->open();
        QListView* list = m_field->listView();
        // Row 2 of the unfiltered list is "Harbour (X9)", so clicking its centre emits chosen with
        // 2.
        const QRect row = list->visualRect(m_field->filter()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), 2);
        m_field->open();
        // The point (250, 550) lies in the stretch area, below the field and outside the list.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(250, 550));
        QVERIFY(!m_field->isOpen());
        QCOMPARE(chosen.size(), 1);
    }

    void opensOnTheDialogLayerItLiesOn() {
        // The dialog is created without a parent; openOver places it over the test window.
        auto* dialog = new AlertDialog(QStringLiteral("Pick"), 300);
        auto* column = new QVBoxLayout(dialog->body());
        auto* inside = new SearchableDropDown(QStringLiteral("Select an email"), dialog->body());
        inside->setItems({{"a@x", {"a@x"}}});
        column->addWidget(inside);
        OverlayLayer* layer = dialog->openOver(m_window.get());
        QVERIFY(layer);
        // Polled, because the field is not yet visible right after openOver returns.
        QTRY_VERIFY(inside->isVisible());
        inside->open();
        QVERIFY(inside->isOpen());
        // The list opens inside the dialog's own layer, so it is drawn with the dialog rather than
        // beneath it.
        QVERIFY(layer->isAncestorOf(inside->listView()));
        // Escape in the search box closes the list only, never the dialog beneath.
        QTest::keyClick(inside->searchBox(), Qt::Key_Escape);
        QVERIFY(!inside->isOpen());
        QVERIFY(dialog->isOpen());
        dialog->closeDialog();
    }

    void limitsItsListHeight() {
        QList<SearchableDropDown::Item> many;
        // Forty items are more than fit under kMaximumListHeight, so the limit comes into force.
        for (int i = 0; i < 40; ++i)
            many.append({QString::number(i), {QString::number(i)}});
        m_field->setItems(many);
        m_field->open();
        // The list is a child of the same top-level window, not a separate popup window.
        QVERIFY(m_field->listView()->window() == m_window.get());
        QWidget* popup = m_field->listView()->parentWidget();
        QVERIFY(popup->height() <= SearchableDropDown::kMaximumListHeight);
        // The popup's top is not above the field's bottom edge, so the list opens downward even
        // when shortened.
        QVERIFY(popup->y() >= m_field->y() + m_field->height());
    }
};

QTEST_MAIN(TestSearchableDropDown)
#include "test_searchable_drop_down.moc"
