#pragma once

#include <QString>

// The one failure type of every remote call. It travels from the HTTP client to the
// caller unchanged; callers decide what (if anything) the user sees.
struct HttpError {
    enum class Kind {
        Connection, // no connection could be made, or it broke off
        Timeout,    // connecting took longer than the connect limit, or reply data stalled
        Status,     // the server answered with a status outside 200-299
        Cancelled,  // the request was aborted by the program, or stopped by the user
    };

    Kind kind = Kind::Connection;
    int status = 0; // the HTTP status, when the server answered
    QString message;

    // Which limit fired, for Kind::Timeout.
    enum class Limit { None, Connect, Receive };
    Limit limit = Limit::None;

    // How much of the request had gone out when it failed without an answer: nothing (no
    // connection), part of it, or all of it (request line, headers and the whole body).
    enum class Sent { Nothing, Part, All };
    Sent sent = Sent::Nothing;

    // The server may have received the request and acted on it, though no answer came: the
    // connection broke off after some of it had gone out, or all of it went out and no answer
    // came in time. Telling the user it failed would invite a second, duplicate submission.
    // A stalled body (timed out before all of it went out) is a failure: the server cannot
    // have it whole.
    bool outcomeUnknown() const;

    // Why the request failed, in plain words for the user ("无法连接服务器", "连接超时",
    // "服务器响应超时", "服务器返回 500"); "" for a request the program cancelled itself, which
    // is nothing to tell the user about.
    QString reasonText() const;

    // The errors every transport reports alike.
    static HttpError timedOut(Limit limit, int status = 0);
    static HttpError badStatus(int status, const QString &reasonPhrase);
};
