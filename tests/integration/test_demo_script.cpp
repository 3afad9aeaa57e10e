#include <QProcess>
#include <QTcpServer>
#include <QTest>

// The script that starts the local service for the demo: it says why the service did not start,
// and it runs the program only once the service listens.
class TestDemoScript : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    static Run withLocalService(quint16 port, const QStringList& command) {
        QProcess process;
        process.setProgram("bash");
        process.setArguments(
            QStringList{qEnvironmentVariable("WEMBRA_SOURCE_DIR") + "/scripts/with-local-service",
                        qEnvironmentVariable("WEMBRA_BUILD_DIR"), QString::number(port)} +
            command);
        process.start();
        if (!process.waitForFinished(20000))
            process.kill();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // A loopback port that nothing listens on once the probe is closed.
    static quint16 freePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("WEMBRA_SOURCE_DIR") ||
            qEnvironmentVariableIsEmpty("WEMBRA_BUILD_DIR"))
            QSKIP("run through ctest, which names the source and build folders");
    }

    void busyPortSaysWhyAndWhatToDo() {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        const quint16 port = holder.serverPort();

        const Run run = withLocalService(port, {"echo", "program started"});

        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.out.contains("program started"));
        QVERIFY2(run.err.contains(QString("port %1 is not free").arg(port)), qPrintable(run.err));
        QVERIFY2(run.err.contains("WEMBRA_DEMO_PORT=" + QString::number(port + 1)),
                 qPrintable(run.err));
    }

    void freePortRunsTheCommandWhileTheServiceListens() {
        const quint16 port = freePort();
        // The command reaches the service, which must be up by the time it runs.
        const QString probe = QString("exec 3<>/dev/tcp/127.0.0.1/%1 && echo reached").arg(port);

        const Run run = withLocalService(port, {"bash", "-c", probe});

        QCOMPARE(run.exitCode, 0);
        QVERIFY2(
            run.out.contains(QString("local service listening on http://127.0.0.1:%1").arg(port)),
            qPrintable(run.out + run.err));
        QVERIFY(run.out.contains("reached"));
        // The service ends with the command: the port is free again.
        QTcpServer after;
        QVERIFY(QTest::qWaitFor([&] { return after.listen(QHostAddress::LocalHost, port); }));
    }

    void badPortIsRefusedByTheService() {
        const Run run = withLocalService(0, {"echo", "program started"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("is not a port number"), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestDemoScript)
#include "test_demo_script.moc"
