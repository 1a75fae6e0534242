// tallyra-demo-services --port N --data DIR [--host ADDR] [--asr-delay SECONDS]
// Prints its base address on stdout once it listens, then serves until SIGINT or SIGTERM.
// --hash-password reads a password from stdin and prints the hash for an account file.

#include "demoserver.h"
#include "passwordhash.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>

namespace {

// Reads one line, without its line end, and prints nothing but the hash on stdout, so the output
// can be copied or piped as it is. Empty input, including a closed stdin, gives exit code 2.
int printPasswordHash()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        std::cerr << "no password on stdin\n";
        return 2;
    }
    std::cout << demo::hashPassword(password).toStdString() << std::endl;
    return 0;
}

} // namespace

// Exit codes: 2 for bad arguments, 1 when the server cannot start, 0 after a stop signal or a
// printed hash.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyra-demo-services"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Local stand-in for the cloud service, legal search, audit platform and download site."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("N"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("State folder; seeded with demo data when new."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption delayOption(QStringLiteral("asr-delay"),
                                         QStringLiteral("Seconds a transcription takes (default 5)."),
                                         QStringLiteral("SECONDS"), QStringLiteral("5"));
    const QCommandLineOption hashOption(QStringLiteral("hash-password"),
                                        QStringLiteral("Read a password on stdin, print its hash, exit."));
    parser.addOptions({portOption, dataOption, hostOption, delayOption, hashOption});
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees well-formed options.
    parser.process(app);

    // Has to precede the checks below, since hashing a password needs neither --port nor --data.
    if (parser.isSet(hashOption))
        return printPasswordHash();

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    bool delayOk = false;
    const double delay = parser.value(delayOption).toDouble(&delayOk);
    // The port has no default, so it must be given explicitly, and 0 is accepted. The delay's
    // default "5" passes through the same conversion as a typed value.
    if (!parser.isSet(portOption) || !portOk || port < 0 || port > 65535
        || parser.value(dataOption).isEmpty() || !delayOk || delay < 0 || delay > 3600) {
        std::cerr << "usage: tallyra-demo-services --port N --data DIR [--host ADDR] "
                     "[--asr-delay SECONDS]\n";
        return 2;
    }

    // Block the stop signals before any server thread exists, then wait for them here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them. A server thread started before
    // this call could receive SIGINT or SIGTERM with the default action, which would end the
    // process without server.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The delay is turned into whole milliseconds, so fractions of a second count: 2.5 becomes
    // 2500.
    demo::DemoServer server({parser.value(dataOption), parser.value(hostOption).toStdString(), port,
                             std::chrono::milliseconds(qint64(delay * 1000))});
    if (!server.start()) {
        std::cerr << "tallyra-demo-services: " << server.errorString().toStdString() << std::endl;
        return 1;
    }
    // Printed after start has succeeded, so a parent process can take this line as the sign that
    // the server is ready. std::endl flushes, without which the address could sit in the buffer
    // when stdout is a pipe.
    std::cout << server.baseUrl().toStdString() << std::endl;

    int received = 0;
    // Holds the main thread until a stop signal comes. A signal sent while the server was still
    // starting stays pending because it is blocked, and is picked up here at once.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
