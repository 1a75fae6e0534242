/*
 * Splits a benchmark across two processes: the child sets up its server, listens and writes its
 * port as one line on stdout, which the parent turns into a base URL. The memory helpers read and
 * reset the calling process's own counters through /proc/self.
 */
#include "benchprocess.h"

#include "testserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>

qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon keeps a field from matching a longer name that starts with it.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

int serveLoopback(int argc, char *argv[], const std::function<void(TestServer &)> &configure)
{
    QCoreApplication app(argc, argv);
    TestServer server;
    server.setKeepBodies(false);
    if (configure)
        configure(server);
    if (!server.listen())
        return 1;
    // Qt::endl flushes, so the waiting parent gets the port before exec() blocks.
    QTextStream(stdout) << server.port() << Qt::endl;
    return app.exec();
}

QString startLoopbackProcess(QProcess &process, int timeoutMs)
{
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!process.waitForReadyRead(timeoutMs))
        return {};
    return QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(process.readLine().trimmed()));
}
