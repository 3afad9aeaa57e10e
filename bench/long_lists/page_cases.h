#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppRouter;
class AuthProvider;
class FakeService;
class QWidget;

// What a list page under measure is given: the sign-in state and the router it is built with.
struct PageEnvironment {
    AuthProvider& auth;
    AppRouter& router;
};

// The page a case opens, with what tells that it has shown its list.
struct OpenPage {
    std::unique_ptr<QWidget> page;
    // The rows the page's list holds now.
    std::function<int()> rows;
    // Whether the page is still at work (a request running, its busy layer up).
    std::function<bool()> busy;
    // Runs after the page is up and before the clock starts, for pages whose long list lies a
    // step further (the file browser's folder and search); may wait for the page.
    std::function<void()> before = {};
    // Starts the step measured, for those pages; the page's own opening otherwise.
    std::function<void()> step = {};
};

// One list page: its long answer, in the local service's shapes, served on the address the page
// loads it from, and how the page is opened.
struct ListPageCase {
    QString name;
    QByteArray method = "GET";
    QString path;
    std::function<QByteArray(int rows)> answer;
    // The page's other requests, answered in proportion to the list.
    std::function<void(FakeService&, int rows)> others = {};
    // Where the profile's and the firm's details put the signed-in user (a lead) and which
    // sources are connected.
    QByteArray sourceAuth = "{}";
    std::function<OpenPage(PageEnvironment&)> open;
};

QList<ListPageCase> listPageCases();
