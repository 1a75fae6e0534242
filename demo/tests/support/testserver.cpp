/*
 * Runs a DemoServer on a temporary folder that lives as long as this object. Every start() builds
 * a new server over the same folder, which is how data carries over a restart.
 */
#include "testserver.h"

#include <QDir>
#include <QDirIterator>

TestServer::TestServer(std::chrono::milliseconds asrProcessingTime)
    : asrProcessingTime_(asrProcessingTime)
{
}

bool TestServer::start()
{
    // Port 0 lets the system choose, so baseUrl() can differ after a restart.
    server_ = std::make_unique<demo::DemoServer>(
        demo::DemoServer::Options{dataFolder(), "127.0.0.1", 0, asrProcessingTime_});
    return dir_.isValid() && server_->start();
}

bool TestServer::restart()
{
    stop();
    return start();
}

void TestServer::stop()
{
    if (server_)
        server_->stop();
}

QString TestServer::baseUrl() const
{
    return server_ ? server_->baseUrl() : QString();
}

QString TestServer::errorString() const
{
    return server_ ? server_->errorString() : QStringLiteral("not started");
}

QStringList TestServer::dataFiles() const
{
    QStringList files;
    const QDir root(dataFolder());
    QDirIterator it(dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    // Directory iteration order is unspecified; sorting makes results comparable.
    files.sort();
    return files;
}
