/*
 * Tests the SharePoint cache status screen, its file browser, and the helpers behind them: name
 * truncation, MIME labels, file sizes and the browser's row model. init gives each test a fresh
 * SourcePageFixture with the router at /settings/cache-status, and cleanup destroys it, so
 * scripted answers never leak between tests. serveCache and serveTenant script the fake service;
 * openCache, openBrowser and openLibrary show a screen and wait until it has loaded, and qFatal
 * ends the run if it never does. Assertions read the models, labels, popups and the requests the
 * service recorded.
 */
#include "components/alert_dialog.h"
#include "components/icon_button_widget.h"
#include "components/text_hover_button.h"
#include "features/settings/cache_status/cache_labels.h"
#include "features/settings/cache_status/cache_status_screen.h"
#include "features/settings/cache_status/cached_files_model.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/sources_setup/sharepoint/breadcrumb_bar.h"
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/settings/sources_setup/sharepoint/cache_submission.h"
#include "features/settings/sources_setup/sharepoint/file_size.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_file_browser_page.h"
#include "support/screenshot.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The paths the fake service scripts; requestsTo counts the requests sent to each.
constexpr char kStatus[] = "/api/v1/core/sharepoint/cache-status/";
constexpr char kCached[] = "/api/v1/core/sharepoint/cached-files/";
constexpr char kDelete[] = "/api/v1/core/sharepoint/delete-cached-file/";
constexpr char kSites[] = "/api/v1/core/sharepoint/browse/sites/";
constexpr char kDrives[] = "/api/v1/core/sharepoint/browse/drives/";
constexpr char kFolder[] = "/api/v1/core/sharepoint/browse/folder/";
constexpr char kSearch[] = "/api/v1/core/sharepoint/browse/search/";
constexpr char kAdd[] = "/api/v1/core/sharepoint/add-to-cached-files/";

// Reads one cell as text; a cell without data for the role reads as an empty string.
QString display(const QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole) {
    return model->index(row, column).data(role).toString();
}

// One file entry with the same item and file id and a size of 1536 bytes, which the size formatter
// shows as 1.5 KB. The name is inserted unescaped, so it must not contain quotes.
QByteArray fileItem(const char* id, const char* name) {
    return QStringLiteral(
               R"({"item_id":"%1","file_id":"%1","name":"%2","is_folder":false,"size":1536})")
        .arg(id, name)
        .toUtf8();
}

} // namespace

// The SharePoint cache status screen and the file browser that adds to the cache.
class TestSharepointCachePages : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;

    // The status always answers RUNNING; only the files list varies from test to test.
    void serveCache(const QByteArray& files) {
        m_f->service.on("GET", kStatus, ScriptedResponse::json(200, R"({"status":"RUNNING"})"));
        m_f->service.on("GET", kCached, ScriptedResponse::json(200, files));
    }
    CacheStatusScreen* openCache() {
        return m_f->show(new CacheStatusScreen(*m_f->provider, m_f->router));
    }

    // A site with one library: a root of a folder and six files, a folder "2026" holding a
    // folder "Q3" and a file, and "Q3" holding one file.
    void serveTenant() {
        // The second site has no site_id, which the browser lists but cannot open.
        m_f->service.on(
            "GET", kSites,
            ScriptedResponse::json(200, R"({"sites":[{"site_id":"s1","group_name":"Ops"},
                                                       {"group_name":"No id"}]})"));
        m_f->service.on(
            "POST", kDrives,
            ScriptedResponse::json(
                200, R"({"drives":[{"drive_id":"d1","name":"Docs","description":"Shared"}]})"));
        // Answers by the item_id form field: no id or an empty one gives the root, f1 gives
        // "2026", and any other id, f2 included, gives "Q3".
        m_f->service.on("POST", kFolder, [](const RecordedRequest& r) {
            const QString item = r.formFields().value("item_id");
            QByteArray items;
            if (item.isEmpty()) {
                items = R"({"item_id":"f1","name":"2026","is_folder":true})";
                // The root holds the folder and six files a1 to a6, seven rows in all, so the
                // folder is row 0 and "File n.pdf" is row n.
                for (int i = 1; i <= 6; ++i)
                    items += "," + fileItem(qPrintable(QString("a%1").arg(i)),
                                            qPrintable(QString("File %1.pdf").arg(i)));
            } else if (item == "f1") {
                items = R"({"item_id":"f2","name":"Q3","is_folder":true},)" +
                        fileItem("b1", "Budget.xlsx");
            } else {
                items = fileItem("c1", "Deep.txt");
            }
            return ScriptedResponse::json(200, "{\"items\":[" + items + "]}");
        });
        // Search always answers with File 1.pdf, whatever the query.
        m_f->service.on(
            "POST", kSearch,
            ScriptedResponse::json(200, "{\"items\":[" + fileItem("a1", "File 1.pdf") + "]}"));
    }
    SharepointFileBrowserPage* openBrowser() {
        // Sets the location the browser is shown at before it is built.
        m_f->router.go(QStringLiteral("/settings/cache-status/browse"));
        auto* page = m_f->show(new SharepointFileBrowserPage(*m_f->provider, m_f->router));
        // Waits, within qWaitFor's timeout, for the sites request to end.
        if (!QTest::qWaitFor([page] { return !page->isBusy(); }))
            qFatal("the sites did not load");
        return page;
    }
    // Opens the site and its library: the library's root is shown.
    SharepointFileBrowserPage* openLibrary(SharepointFileBrowserPage* page = nullptr) {
        if (!page)
            page = openBrowser();
        page->pressRow(0);
        if (!QTest::qWaitFor([page] { return page->step() == _BrowserStep::drives; }))
            qFatal("the libraries did not load");
        page->pressRow(0);
        if (!QTest::qWaitFor([page] { return page->step() == _BrowserStep::folder; }))
            qFatal("the library did not open");
        return page;
    }
    static void waitIdle(SharepointFileBrowserPage* page) {
        if (!QTest::qWaitFor([page] { return !page->isBusy(); }))
            qFatal("the request did not end");
    }
    // Lists the folders asked for in order, "root" for a request without item_id, so a walk
    // compares as one list.
    QStringList folderRequests() const {
        QStringList sent;
        for (const RecordedRequest& r : m_f->service.requestsTo(kFolder)) {
            const auto fields = r.formFields();
            sent.append(fields.contains("item_id") ? fields.value("item_id") : QString("root"));
        }
        return sent;
    }

private slots:
    // Applied once for the run; the counter's error colour is read from darkTheme().
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_f = std::make_unique<SourcePageFixture>();
        m_f->router.go(QStringLiteral("/settings/cache-status"));
    }
    void cleanup() { m_f.reset(); }

    // 35 characters pass unchanged with no tooltip; one more cuts to 35 plus an ellipsis, with the
    // full text as tooltip.
    void namesAreCutAt35And11_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("tooltip");
        const QString exact(35, u'x');
        QTest::newRow("35 characters") << exact << 35 << exact << false;
        QTest::newRow("36 characters") << exact + "y" << 35 << exact + QChar(0x2026) << true;
        // A 14-character id cut at 11 keeps its first 11 characters, then the ellipsis.
        QTest::newRow("site id part") << "northwind-site" << 11 << "northwind-s…" << true;
    }
    void namesAreCutAt35And11() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, shown);
        QFETCH(bool, tooltip);
        const auto cut = cache_labels::truncate(text, length);
        QCOMPARE(cut.shown, shown);
        QCOMPARE(cut.tooltip.has_value(), tooltip);
        if (tooltip)
            QCOMPARE(*cut.tooltip, text);
    }

    // Four known types map to short labels; any other type shows the part after its slash
    // unchanged, and a type with no slash shows whole.
    void mimeTypeLabels_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("sheet")
            << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
            << "XLSX";
        QTest::newRow("text") << "text/plain"
                              << "TXT";
        QTest::newRow("csv") << "text/csv"
                             << "CSV";
        QTest::newRow("pdf") << "application/pdf"
                             << "PDF";
        QTest::newRow("outside the table") << "application/json"
                                           << "json";
        // Matching is case-sensitive, so "Text/Plain" misses the table and shows "Plain".
        QTest::newRow("case matters") << "Text/Plain"
                                      << "Plain";
        QTest::newRow("no slash") << "binary"
                                  << "binary";
    }
    void mimeTypeLabels() {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(cache_labels::mimeTypeToLabel(type), label);
    }

    // Sizes below 1024 show as bytes, then KB with one decimal until 1048576; 1048575 still shows
    // 1024.0 KB because it falls below the MB threshold.
    void fileSizes_data() {
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1023") << QByteArray("1023") << "1023 B";
        QTest::newRow("1024") << QByteArray("1024") << "1.0 KB";
        QTest::newRow("1536") << QByteArray("1536") << "1.5 KB";
        QTest::newRow("1048575") << QByteArray("1048575") << "1024.0 KB";
        QTest::newRow("1048576") << QByteArray("1048576") << "1.0 MB";
        // A string of digits is read as a number; a fraction or a word shows "0 B", and JSON null
        // shows nothing.
        QTest::newRow("the text 2048") << QByteArray(R"("2048")") << "2.0 KB";
        QTest::newRow("a fraction") << QByteArray("12.5") << "0 B";
        QTest::newRow("a word") << QByteArray(R"("big")") << "0 B";
        QTest::newRow("null") << QByteArray("null") << "";
    }
    void fileSizes() {
        QFETCH(QByteArray, size);
        QFETCH(QString, shown);
        const Json value = json::parse(QString::fromLatin1(size));
        QCOMPARE(formatFileSize(&value), shown);
        // A null pointer also gives an empty string.
        QCOMPARE(formatFileSize(nullptr), QString());
    }

    void beforeTheFirstAnswer() {
        // The status request is never answered, so the screen is caught before any data arrives.
        m_f->service.on("GET", kStatus, ScriptedResponse::silence());
        CacheStatusScreen* screen = openCache();
        QCOMPARE(screen->statusLabel()->text(), QString("Cache Status: Pending"));
        QVERIFY(screen->isBusy());
        QVERIFY(screen->emptyLabel());
        QCOMPARE(screen->files()->rowCount(), 0);
    }

    // A 404 status reads as FAILED without a dialog, while the empty file list still shows its
    // message.
    void notFoundStatusIsFailedWithoutADialog() {
        m_f->service.on("GET", kStatus, ScriptedResponse::json(404, "{}"));
        m_f->service.on("GET", kCached, ScriptedResponse::json(200, R"({"cached_files":[]})"));
        CacheStatusScreen* screen = openCache();
        QTRY_VERIFY(!screen->isBusy());
        QCOMPARE(screen->statusLabel()->text(), QString("Cache Status: FAILED"));
        QVERIFY(!m_f->topDialog<AlertDialog>());
        QCOMPARE(screen->emptyLabel()->text(), QString("No cached files found."));
    }

    void rowsShowNamesSitesAndTypes() {
        // "<b>" plus 33 characters makes 36, one over the cut, and the markup checks that the
        // tooltip escapes it.
        const QString longName = QStringLiteral("<b>") + QString(33, u'n');
        serveCache(QStringLiteral(R"({"cached_files":[
            {"file_id":"1","file_name":"%1","site_id":"s1",
             "metadata":{"mime_type":"application/pdf"}},
            {"file_id":2,"file_name":"Plan.docx","site_id":"tenant.sharepoint.com,abc,def"},
            {"file_name":null,"site_id":"","metadata":{"mime_type":"text/plain"}}]})")
                       .arg(longName)
                       .toUtf8());
        // Site names come from the sites endpoint and replace site ids in column 1.
        m_f->service.on(
            "GET", kSites,
            ScriptedResponse::json(
                200, R"({"sites":[{"site_id":"s1","group_name":"Operations & Sales"}]})"));
        CacheStatusScreen* screen = openCache();
        QTRY_VERIFY(!screen->isBusy());
        const CachedFilesModel* model = screen->files();
        QCOMPARE(screen->statusLabel()->text(), QString("Cache Status: RUNNING"));
        QCOMPARE(model->rowCount(), 3);
        QVERIFY(!screen->emptyLabel());
        // Column 0 shows the first 35 characters of the 36-character name followed by an ellipsis.
        QCOMPARE(display(model, 0, 0), longName.left(35) + QChar(0x2026));
        // The tooltip shows the markup of a name as text.
        QCOMPARE(
            display(model, 0, 0, Qt::ToolTipRole),
            QString("<p style=\"white-space:pre-wrap\">&lt;b&gt;%1</p>").arg(QString(33, u'n')));
        QCOMPARE(display(model, 1, 0, Qt::ToolTipRole), QString());
        // Waited for, because the site names arrive after the files. "Operations & Sales" cut at
        // 11 keeps "Operations " and adds the ellipsis.
        QTRY_COMPARE(display(model, 0, 1), QString("Operations …"));
        // A site id with no known name is itself cut at 11.
        QCOMPARE(display(model, 1, 1), QString("tenant.shar…"));
        // An empty site id, a missing MIME type and a null name all show "-".
        QCOMPARE(display(model, 2, 1), QString("-"));
        QCOMPARE(display(model, 0, 2), QString("PDF"));
        QCOMPARE(display(model, 1, 2), QString("-"));
        QCOMPARE(display(model, 2, 2), QString("TXT"));
        QCOMPARE(display(model, 2, 0), QString("-")); // a name that is null counts as absent
        QCOMPARE(display(model, 0, 3), QString("SharePoint"));
        // A numeric file_id is read as the text "2".
        QCOMPARE(model->file(1).fileId, QString("2"));
        // Without an id, a row has nothing to remove it by.
        QVERIFY(!model->index(2, 4).data(CachedFilesModel::RemovableRole).toBool());
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QString("File Name"));
        screenshot(screen, "cache_status");
    }

    void loadFailureDialogClosesBesideAndTriesAgain() {
        // A 403 status fails the load and raises the dialog.
        m_f->service.on("GET", kStatus, ScriptedResponse::json(403, "{}"));
        CacheStatusScreen* screen = openCache();
        AlertDialog* alert = nullptr;
        QTRY_VERIFY((alert = m_f->topDialog<AlertDialog>()) != nullptr);
        QCOMPARE(alert->title(), QString("Checking Status failed"));
        // barrierDismissible lets a click outside the dialog close it.
        QVERIFY(alert->layer()->options().barrierDismissible);
        QVERIFY(!screen->isBusy());
        // After the failure the status stays Pending and the screen is no longer busy.
        QCOMPARE(screen->statusLabel()->text(), QString("Cache Status: Pending"));
        // Clicks every button labelled Try Again among the dialog's TextHoverButtons.
        for (TextHoverButton* button : alert->findChildren<TextHoverButton*>()) {
            if (button->text() == "Try Again")
                button->click();
        }
        // Try Again sends a second status request.
        QTRY_COMPARE(m_f->service.requestsTo(kStatus).size(), 2);
        // An answer of another shape ends the busy state with the same dialog.
        m_f->service.on("GET", kStatus, ScriptedResponse::json(200, R"({"status":7})"));
        m_f->service.on("GET", kCached, ScriptedResponse::json(200, R"({"cached_files":[]})"));
        // The reload button sends the third request, whose status of 7 fails like the 403 did.
        screen->reloadButton()->click();
        QTRY_COMPARE(m_f->service.requestsTo(kStatus).size(), 3);
        QTRY_VERIFY(!screen->isBusy());
        QTRY_VERIFY(m_f->topDialog<AlertDialog>());
    }

    void removalsRunSideBySide() {
        // Two rows share the id x, so a single removal by id covers both.
        serveCache(R"({"cached_files":[{"file_id":"x","file_name":"X"},
                                       {"file_id":"y","file_name":"Y"},
                                       {"file_id":"x","file_name":"X again"}]})");
        // Removing x succeeds after 150 ms; any other id gets a 404 after 300 ms.
        m_f->service.on("POST", kDelete, [](const RecordedRequest& r) {
            ScriptedResponse answer =
                r.formFields().value("file_id") == "x"
                    ? ScriptedResponse::json(200, R"({"server_message":"gone"})")
                    : ScriptedResponse::json(404, "{}");
            answer.delayMs = r.formFields().value("file_id") == "x" ? 150 : 300;
            return answer;
        });
        CacheStatusScreen* screen = openCache();
        QTRY_VERIFY(!screen->isBusy());
        CachedFilesModel* model = screen->files();
        // startDetached runs each removal without waiting, so both are in flight at once.
        startDetached(screen->_deleteFile("x"), "test");
        startDetached(screen->_deleteFile("y"), "test");
        QVERIFY(model->index(0, 4).data(CachedFilesModel::RemovingRole).toBool());
        QVERIFY(model->index(1, 4).data(CachedFilesModel::RemovingRole).toBool());
        // Removals mark their rows but never make the whole screen busy.
        QVERIFY(!screen->isBusy());
        // x's answer removes both of its rows, 3 to 1, leaving Y still marked as removing.
        QTRY_COMPARE(model->rowCount(), 1);
        QVERIFY(model->index(0, 4).data(CachedFilesModel::RemovingRole).toBool());
        // Only one removal success is announced, though two rows went.
        QCOMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                    {"File Removed", "File removed from cache."}}));
        // y's 404 clears its mark, keeps the row and adds the failure popup.
        QTRY_VERIFY(!model->index(0, 4).data(CachedFilesModel::RemovingRole).toBool());
        QCOMPARE(display(model, 0, 0), QString("Y"));
        QCOMPARE(m_f->popups().last(),
                 (std::pair<QString, QString>{"Remove File Failed",
                                              "Please try again or contact your administrator."}));
        // An empty id is awaited, sends no request (the count stays 2), and the file list is never
        // fetched again.
        awaitTask(screen->_deleteFile(QString()));
        QCOMPARE(m_f->service.requestsTo(kDelete).size(), 2);
        QCOMPARE(m_f->service.requestsTo(kCached).size(), 1);
    }

    // The keyboard and assistive technology remove a file as the icon does: Delete on the
    // current row, or the accessible Press of the icon's button in the row's last cell. A row
    // whose removal runs offers no button.
    void removalWithoutTheMouse_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Delete key") << true;
        QTest::newRow("accessible press") << false;
    }
    void removalWithoutTheMouse() {
        QFETCH(bool, byKey);
        serveCache(R"({"cached_files":[{"file_id":"x","file_name":"X"},
                                       {"file_id":"y","file_name":"Y"}]})");
        // A 100 ms delay, so the row can be seen marked as removing before it goes.
        m_f->service.on("POST", kDelete, [](const RecordedRequest&) {
            ScriptedResponse answer = ScriptedResponse::json(200, "{}");
            answer.delayMs = 100;
            return answer;
        });
        CacheStatusScreen* screen = openCache();
        QTRY_VERIFY(!screen->isBusy());
        QTableView* table = screen->table();
        // The table takes Tab focus, which the Delete key path relies on.
        QCOMPARE(table->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        // Finds the accessible cell, with exactly one child, whose centre matches the row's
        // column-4 cell mapped to the screen, and returns that child; null when the row offers no
        // button.
        const auto removeButtonOfRow = [table](int row) -> QAccessibleInterface* {
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
            const QRect cell = table->visualRect(table->model()->index(row, 4));
            for (int i = 0; i < view->childCount(); ++i) {
                QAccessibleInterface* item = view->child(i);
                if (item->role() == QAccessible::Cell && item->childCount() == 1 &&
                    item->rect().center() == table->viewport()->mapToGlobal(cell.center()))
                    return item->child(0);
            }
            return nullptr;
        };
        // Row 1 is Y, so a removal must send y and leave X.
        QAccessibleInterface* button = removeButtonOfRow(1);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString("Remove from cache"));
        if (byKey) {
            table->setFocus();
            // Delete acts on the current row, set here to row 1.
            table->setCurrentIndex(table->model()->index(1, 0));
            QTest::keyClick(table, Qt::Key_Delete);
        } else {
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_VERIFY(screen->files()->index(1, 4).data(CachedFilesModel::RemovingRole).toBool());
        // While its removal runs, row 1 has no button to press.
        QVERIFY(!removeButtonOfRow(1));
        QTRY_COMPARE(screen->files()->rowCount(), 1);
        QCOMPARE(m_f->service.requestsTo(kDelete).size(), 1);
        QCOMPARE(m_f->service.requestsTo(kDelete).first().formFields().value("file_id"),
                 QString("y"));
        QCOMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                    {"File Removed", "File removed from cache."}}));
    }

    // A site or a library the service gives no name (or a name that is not a text) is listed
    // with an empty name, as it came.
    void namelessSitesAndLibrariesShowNoName_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("titles");
        // A missing group_name and a non-text one (7) both list with an empty name.
        QTest::newRow("sites") << int(BrowserRowKind::site)
                               << QByteArray(R"([{"site_id":"s1"},{"site_id":"s2","group_name":7},
                                                 {"site_id":"s3","group_name":"Ops"}])")
                               << QStringList{"", "", "Ops"};
        // A library's description is never used in place of a missing name.
        QTest::newRow("libraries") << int(BrowserRowKind::drive)
                                   << QByteArray(R"([{"drive_id":"d1","description":"Shared"},
                                                     {"drive_id":"d2","name":"Docs"}])")
                                   << QStringList{"", "Docs"};
    }
    void namelessSitesAndLibrariesShowNoName() {
        QFETCH(int, kind);
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, titles);
        BrowserItemsModel model;
        model.setEntries(BrowserRowKind(kind), Json::parse(entries.toStdString()));
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.look(row).title);
        QCOMPARE(shown, titles);
    }

    void browserWalksDownAndBackUp() {
        serveTenant();
        SharepointFileBrowserPage* page = openBrowser();
        QCOMPARE(page->headerTitle()->text(), QString("Select a Site"));
        QVERIFY(!page->submitButton()->isVisibleTo(page));
        // A site without an id is listed but does nothing.
        QVERIFY(!page->items()->look(1).enabled);
        page->pressRow(1);
        QVERIFY(m_f->service.requestsTo(kDrives).isEmpty());

        openLibrary(page);
        // The drives request carries site s1's id, and the root is fetched without item_id.
        QCOMPARE(m_f->service.requestsTo(kDrives)[0].formFields().value("site_id"), QString("s1"));
        QCOMPARE(folderRequests(), QStringList{"root"});
        // The breadcrumb starts with the library's name.
        QCOMPARE(page->breadcrumb()->steps(), QStringList{"Docs"});
        // Row 0 is the folder each time: first "2026", then "Q3".
        page->pressRow(0);
        waitIdle(page);
        page->pressRow(0);
        waitIdle(page);
        QCOMPARE(page->breadcrumb()->steps(), (QStringList{"Docs", "2026", "Q3"}));
        QVERIFY(page->breadcrumb()->link(-1));
        QVERIFY(page->breadcrumb()->link(0));
        // The folder shown has no link; link(0) leads to "2026", as the click below shows by
        // fetching f1.
        QVERIFY(!page->breadcrumb()->link(1));
        screenshot(page, "sharepoint_browser_folder");

        page->breadcrumb()->link(0)->click();
        waitIdle(page);
        QCOMPARE(page->breadcrumb()->steps(), (QStringList{"Docs", "2026"}));
        // Back from "2026" fetches the root again; every move asks the service afresh.
        page->frame()->backButton()->click();
        waitIdle(page);
        QCOMPARE(folderRequests(), (QStringList{"root", "f1", "f2", "f1", "root"}));
        QVERIFY(page->path().isEmpty());
        page->frame()->backButton()->click();
        // Back from the root returns to the libraries without a new request.
        QCOMPARE(page->step(), _BrowserStep::drives);
        page->frame()->backButton()->click();
        QCOMPARE(page->step(), _BrowserStep::sites);
        QCOMPARE(folderRequests().size(), 5);
        QCOMPARE(m_f->service.requestsTo(kDrives).size(), 1);
        // Back from the sites leaves the browser for the cache status screen.
        page->frame()->backButton()->click();
        QCOMPARE(m_f->router.location(), QString("/settings/cache-status"));
    }

    void fiveFilesAtMostKeptAcrossFolders() {
        serveTenant();
        SharepointFileBrowserPage* page = openLibrary();
        QVERIFY(!page->submitButton()->isEnabled());
        // Rows 1 to 5 are File 1 to File 5, reaching the limit of five.
        for (int row = 1; row <= 5; ++row)
            page->pressRow(row);
        QCOMPARE(page->selectedFiles().size(), 5);
        QCOMPARE(page->counterLabel()->text(), QString("5 / 5 files selected"));
        // At the limit the counter takes the theme's error colour.
        QCOMPARE(page->counterLabel()->palette().color(QPalette::WindowText),
                 darkTheme().colors.error);
        QVERIFY(page->submitButton()->isEnabled());
        // At the limit an unselected file is disabled, and pressing it changes nothing.
        QVERIFY(!page->items()->look(6).enabled);
        page->pressRow(6);
        QCOMPARE(page->selectedFiles().size(), 5);
        // Pressing a selected file clears it, which re-enables File 6.
        page->pressRow(1); // clears "File 1"
        QVERIFY(page->items()->look(6).enabled);
        QCOMPARE(page->counterLabel()->text(), QString("4 / 5 files selected"));

        page->pressRow(0); // into "2026"
        waitIdle(page);
        // Budget.xlsx is row 1 inside "2026"; the four files kept from the root count toward the
        // limit, making five.
        page->pressRow(1); // "Budget.xlsx"
        QCOMPARE(page->selectedFiles().size(), 5);
        QVERIFY(page->items()->look(1).checked);
        page->frame()->backButton()->click();
        waitIdle(page);
        // Back at the root, File 2 is still checked, while File 1 is unchecked and disabled
        // because the limit has been reached again.
        QVERIFY(page->items()->look(2).checked);
        QVERIFY(!page->items()->look(1).checked);
        QVERIFY(!page->items()->look(1).enabled);
    }

    void searchOfBlanksSendsNothingAndBackEndsTheSearch() {
        serveTenant();
        SharepointFileBrowserPage* page = openLibrary();
        // A query of blanks only sends nothing and starts no search.
        page->searchField()->setText("   ");
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QVERIFY(!page->isBusy());
        QVERIFY(m_f->service.requestsTo(kSearch).isEmpty());
        QVERIFY(!page->isSearching());
        QCOMPARE(page->items()->rowCount(), 7);

        // The query is trimmed, so "file" is what is sent.
        page->searchField()->setText("  file ");
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QTRY_VERIFY(page->isSearching());
        waitIdle(page);
        QCOMPARE(m_f->service.requestsTo(kSearch)[0].formFields().value("query"), QString("file"));
        QCOMPARE(page->items()->rowCount(), 1);
        // Back ends the search, empties the field and restores the seven folder rows without
        // fetching the folder again.
        page->frame()->backButton()->click();
        QVERIFY(!page->isSearching());
        QVERIFY(page->searchField()->text().isEmpty());
        QCOMPARE(page->items()->rowCount(), 7);
        QCOMPARE(folderRequests(), QStringList{"root"});
        // A second back leaves the folder for the libraries.
        page->frame()->backButton()->click();
        QCOMPARE(page->step(), _BrowserStep::drives);
    }

    void failedStepsChangeNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // HTTP failures read "status:reason"; a 200 whose drives value is not a list gets its own
        // message.
        QTest::newRow("401") << 401 << QByteArray("{}") << "401:Unauthorized";
        QTest::newRow("not connected")
            << 400 << QByteArray("{}") << "400:SharePoint not connected.";
        QTest::newRow("drives of another shape")
            << 200 << QByteArray(R"({"drives":"none"})") << "The answer's \"drives\" is not a list";
    }
    void failedStepsChangeNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        serveTenant();
        m_f->service.on("POST", kDrives, ScriptedResponse::json(status, body));
        SharepointFileBrowserPage* page = openBrowser();
        // Pressing site s1 fails at the drives step; the page stays on the sites with both rows.
        page->pressRow(0);
        waitIdle(page);
        QCOMPARE(page->errorText(), std::optional<QString>(error));
        QCOMPARE(page->step(), _BrowserStep::sites);
        QCOMPARE(page->items()->rowCount(), 2);
    }

    void addToCacheMovesOnAndReportsARefusalLater_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("accepted") << 200 << QByteArray(R"({"message":"queued"})") << QString();
        QTest::newRow("refused with 400")
            << 400 << QByteArray(R"({"server_message":"Cache is full."})") << "Cache is full.";
        QTest::newRow("unauthorized") << 401 << QByteArray("{}") << "Exception: 401:Unauthorized";
    }
    void addToCacheMovesOnAndReportsARefusalLater() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        serveTenant();
        ScriptedResponse answer = ScriptedResponse::json(status, body);
        // The answer is delayed, so the page has already moved on when it arrives.
        answer.delayMs = 100;
        m_f->service.on("POST", kAdd, answer);
        SharepointFileBrowserPage* page = openLibrary();
        // File 2, then File 1: the request lists the files in the order they were pressed.
        page->pressRow(2);
        page->pressRow(1);
        page->submitButton()->click();
        // The location and the Processing popup are checked right after the click, before any
        // answer.
        QCOMPARE(m_f->router.location(), QString("/settings/cache-status"));
        QCOMPARE(m_f->popups(),
                 (QList<std::pair<QString, QString>>{
                     {"Processing Files", "Files are being processed, please come back later."}}));
        // The screen has moved on before the answer.
        delete page;
        QTRY_COMPARE(m_f->service.requestsTo(kAdd).size(), 1);
        // Compared as parsed JSON, so key order and spacing do not matter.
        QVERIFY(json::parse(QString::fromUtf8(m_f->service.requestsTo(kAdd)[0].body)) ==
                Json::parse(R"({"files":[{"file_name":"File 2.pdf","file_id":"a2"},
                                         {"file_name":"File 1.pdf","file_id":"a1"}]})"));
        // The submission ends itself once its answer has been dealt with.
        QTRY_VERIFY(!m_f->window->findChild<CacheSubmission*>());
        // An accepted submission adds no second popup.
        if (failure.isEmpty()) {
            QCOMPARE(m_f->popups().size(), 1);
            return;
        }
        // A 400 reports its server_message; a 401 is prefixed with "Exception: ".
        QTRY_COMPARE(m_f->popups().size(), 2);
        QCOMPARE(m_f->popups().last(),
                 (std::pair<QString, QString>{"Add to Cache Failed", failure}));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestSharepointCachePages)
#include "test_sharepoint_cache_pages.moc"
