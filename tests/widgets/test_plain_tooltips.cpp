#include "components/form_text_input_widget.h"
#include "core/json.h"
#include "core/plain_tool_tip.h"
#include "features/settings/cache_status/cached_files_model.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/sources_setup/account_list.h"
#include "features/users/bulk_invite_dialog.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// Service text that a tooltip would draw as rich text: an image, a font size, a link, an
// entity and a line break.
const QString kHostile = QStringLiteral(
    "<img src=\"file:///etc/x.png\"><font size=7>Big</font> <a href=\"https://x.example\">link</a>"
    " &amp; <b>bold</b>\nnext line");

// What the tooltip shows: its text as a rich text label draws it, or as it is.
QString shownText(const QString& tooltip) {
    QTextDocument document;
    if (Qt::mightBeRichText(tooltip))
        document.setHtml(tooltip);
    else
        document.setPlainText(tooltip);
    return document.toPlainText();
}

// A widget holding outside text, where to hover to see that text's tooltip, and the whole text
// the tooltip is to show.
struct Surface {
    std::unique_ptr<QWidget> owner;
    QWidget* target = nullptr;
    QPoint at;
    QString expected;
};
using SurfaceMaker = std::function<Surface(const QString& text)>;

QTableView* tableFor(QAbstractItemModel* model, QWidget* owner) {
    auto* table = new QTableView(owner);
    table->setModel(model);
    table->horizontalHeader()->setDefaultSectionSize(120);
    table->verticalHeader()->setDefaultSectionSize(44);
    return table;
}

Surface shown(std::unique_ptr<QWidget> owner, QString expected) {
    owner->resize(900, 400);
    owner->show();
    if (!QTest::qWaitForWindowExposed(owner.get()))
        qFatal("the window did not show");
    return {std::move(owner), nullptr, {}, std::move(expected)};
}

// A cell of the report list, as the list tab lays it out.
SurfaceMaker reportCell(ReportRowsModel::Column column) {
    return [column](const QString& text) {
        auto table = std::make_unique<ReportTableView>();
        const std::string t = json::toStd(text);
        const Json tool = {{"datasource", "jira"},
                           {"tool_name", "t"},
                           {"tool_display", t},
                           {"tenant_name", t},
                           {"parameters", {{"status", {t}}}}};
        table->rows()->setReports(
            std::make_shared<const Json>(Json::array({{{"id", 1}, {"tools", {tool}}}})),
            Json::array({{{"datasource", "jira"},
                          {"tool_name", "t"},
                          {"filter_options",
                           {{"status",
                             {{"type", "multi_select"},
                              {"label", t},
                              {"choices", {{{"value", t}, {"label", t}}}}}}}}}}));
        ReportTableView* view = table.get();
        Surface s =
            shown(std::move(table),
                  column == ReportRowsModel::filters ? text + QStringLiteral(": ") + text : text);
        s.target = view->viewport();
        s.at = view->visualRect(view->rows()->index(0, column)).center();
        return s;
    };
}

// A cell of the cache status table: a name longer than its column's cut.
SurfaceMaker cacheCell(int column) {
    return [column](const QString& text) {
        auto owner = std::make_unique<QWidget>();
        auto* model = new CachedFilesModel(owner.get());
        const std::string t = json::toStd(text + text);
        model->setFiles(Json::array({{{"file_id", "f"}, {"file_name", t}, {"site_id", t}}}));
        QTableView* table = tableFor(model, owner.get());
        table->resize(900, 400);
        Surface s = shown(std::move(owner), text + text);
        s.target = table->viewport();
        s.at = table->visualRect(model->index(0, column)).center();
        return s;
    };
}

// An account's name cut to its room in an account list.
SurfaceMaker accountRow(AccountRowStyle style) {
    return [style](const QString& text) {
        auto list = std::make_unique<AccountListView>(style);
        list->accounts()->setRows({AccountRow::named(text.repeated(4), QStringLiteral("id"))});
        AccountListView* view = list.get();
        Surface s = shown(std::move(list), text.repeated(4));
        s.target = view->viewport();
        const QRect row = view->visualRect(view->accounts()->index(0));
        s.at = QPoint(row.left() + 40, row.center().y());
        return s;
    };
}

// The bulk invitation's file field, after the user picked a file of that name (a file name
// holds no "/").
Surface bulkInviteFile(const QString& text) {
    const QString name = QString(text).replace(u'/', u'|');
    const QString path = QStringLiteral("/home/ann/") + name;
    auto dialog = std::make_unique<BulkInviteDialog>(
        [path](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return path; });
    BulkInviteDialog* d = dialog.get();
    Surface s = shown(std::move(dialog), name);
    QTest::mouseClick(d->attachButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([d] { return d->chosenPath().has_value(); }))
        qFatal("no file was picked");
    s.target = d->fileField()->lineEdit();
    s.at = s.target->rect().center();
    return s;
}

} // namespace

Q_DECLARE_METATYPE(SurfaceMaker)

// Every tooltip that shows outside text (the service's, the user's) shows its characters as
// written: markup in it is never drawn.
class TestPlainTooltips : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyDarkTheme(); }
    void cleanup() { QToolTip::hideText(); }

    void markupShowsAsWritten_data() {
        QTest::addColumn<SurfaceMaker>("make");
        // The tool and company columns wrap instead of being cut, so only the summary has one.
        QTest::newRow("report filters") << reportCell(ReportRowsModel::filters);
        QTest::newRow("cached file name") << cacheCell(CachedFilesModel::fileNameColumn);
        QTest::newRow("cached file site") << cacheCell(CachedFilesModel::siteNameColumn);
        QTest::newRow("account page row") << accountRow(AccountRowStyle::accountPage);
        QTest::newRow("source page account") << accountRow(AccountRowStyle::sourcePage);
        QTest::newRow("bulk invitation file") << SurfaceMaker(bulkInviteFile);
    }
    void markupShowsAsWritten() {
        QFETCH(SurfaceMaker, make);
        Surface s = make(kHostile);
        QVERIFY(s.target);
        QHelpEvent help(QEvent::ToolTip, s.at, s.target->mapToGlobal(s.at));
        QApplication::sendEvent(s.target, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownText(QToolTip::text()), s.expected);
    }

    // The one rule's own form: escaped, spaces and breaks kept, nothing for no text.
    void helperEscapesAndKeepsEmptyEmpty() {
        QCOMPARE(plainToolTip(QString()), QString());
        QCOMPARE(shownText(plainToolTip(kHostile)), kHostile);
        QCOMPARE(shownText(plainToolTip(QStringLiteral("a  b"))), QStringLiteral("a  b"));
    }
};

QTEST_MAIN(TestPlainTooltips)
#include "test_plain_tooltips.moc"
