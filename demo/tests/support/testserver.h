#pragma once

#include "demoserver.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

// A demo server on a free loopback port with a fresh data folder, for one test case or
// one test class. restart() keeps the folder, as a real restart would.
class TestServer
{
public:
    explicit TestServer(std::chrono::milliseconds asrProcessingTime = std::chrono::milliseconds(300));

    bool start();
    bool restart();
    void stop();

    QString baseUrl() const;
    QString url(const QString &path) const { return baseUrl() + path; }
    QString dataFolder() const { return dir_.path() + QStringLiteral("/data"); }
    QString errorString() const;

    // Every file below the data folder, relative to it.
    QStringList dataFiles() const;

private:
    QTemporaryDir dir_;
    std::chrono::milliseconds asrProcessingTime_;
    std::unique_ptr<demo::DemoServer> server_;
};
