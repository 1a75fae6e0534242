/*
 * Builds the errors for timeouts and bad statuses, and derives from the stored fields what the
 * user reads and whether the server may have acted.
 */
#include "httperror.h"

HttpError HttpError::timedOut(Limit limit, int status)
{
    const QString message = limit == Limit::Connect ? QStringLiteral("Connecting to the server timed out")
                                                    : QStringLiteral("The server's reply did not arrive in time");
    return HttpError {Kind::Timeout, status, message, limit};
}

HttpError HttpError::badStatus(int status, const QString &reasonPhrase)
{
    // Trimmed for an empty reason phrase: 404 without one gives "HTTP 404", with no trailing
    // space.
    return HttpError {Kind::Status, status, QStringLiteral("HTTP %1 %2").arg(status).arg(reasonPhrase).trimmed()};
}

QString HttpError::reasonText() const
{
    switch (kind) {
    case Kind::Connection:
        return QStringLiteral("无法连接服务器");
    case Kind::Timeout:
        return limit == Limit::Connect ? QStringLiteral("连接超时") : QStringLiteral("服务器响应超时");
    case Kind::Status:
        return QStringLiteral("服务器返回 %1").arg(status);
    case Kind::Cancelled:
        break;
    }
    return {};
}

bool HttpError::outcomeUnknown() const
{
    // Must come first: a timeout with status 200 ends here, though Receive and All would give true
    // below.
    if (status != 0)
        return false; // answered
    switch (kind) {
    case Kind::Connection:
        return sent != Sent::Nothing;
    case Kind::Timeout:
        return limit == Limit::Receive && sent == Sent::All;
    case Kind::Status:
    case Kind::Cancelled:
        break;
    }
    return false;
}
