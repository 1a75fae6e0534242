#pragma once

#include <QString>

// The one failure type of every remote call. It travels from the HTTP client to the
// caller unchanged; callers decide what (if anything) the user sees.
struct HttpError {
    enum class Kind {
        Connection, // no connection could be made, or it broke off
        Timeout,    // connecting took longer than the connect limit, or reply data stalled
        Status,     // the server answered with a status outside 200-299
        Cancelled,  // the request was aborted by the program
    };

    Kind kind = Kind::Connection;
    int status = 0; // the HTTP status, when the server answered
    QString message;

    // Which limit fired, for Kind::Timeout.
    enum class Limit { None, Connect, Receive };
    Limit limit = Limit::None;

    // Why the request failed, in plain words for the user ("无法连接服务器", "连接超时",
    // "服务器响应超时", "服务器返回 500"); "" for a request the program cancelled itself, which
    // is nothing to tell the user about.
    QString reasonText() const;

    // The errors every transport reports alike.
    static HttpError timedOut(Limit limit, int status = 0);
    static HttpError badStatus(int status, const QString &reasonPhrase);
};
