#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <string>

namespace demo {

// The four remote parties in one HTTP server. start() seeds and loads the data folder,
// binds, and serves on a thread of its own until stop().
class DemoServer
{
public:
    struct Options
    {
        QString dataFolder;
        std::string host = "127.0.0.1";
        int port = 0; // 0 picks a free port
        std::chrono::milliseconds asrProcessingTime{5000};
    };

    static constexpr const char *kPlatformPrefix = "/platform";
    static constexpr const char *kSitePrefix = "/site";

    explicit DemoServer(Options options);
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // False when the data folder cannot be used or the address cannot be bound;
    // errorString() says why.
    bool start();
    void stop();

    int port() const;
    // For example http://127.0.0.1:18080 (no trailing slash).
    QString baseUrl() const;
    QString errorString() const;

private:
    struct Parts;
    Options options_;
    std::unique_ptr<Parts> parts_;
    QString error_;
};

} // namespace demo
