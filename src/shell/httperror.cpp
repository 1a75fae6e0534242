#include "httperror.h"

HttpError HttpError::timedOut(Limit limit, int status)
{
    const QString message = limit == Limit::Connect ? QStringLiteral("Connecting to the server timed out")
                                                    : QStringLiteral("The server's reply did not arrive in time");
    return HttpError {Kind::Timeout, status, message, limit};
}

HttpError HttpError::badStatus(int status, const QString &reasonPhrase)
{
    return HttpError {Kind::Status, status, QStringLiteral("HTTP %1 %2").arg(status).arg(reasonPhrase).trimmed()};
}
