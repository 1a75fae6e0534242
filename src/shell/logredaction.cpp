#include "logredaction.h"

#include <QRegularExpression>

namespace {

QtMessageHandler s_previous = nullptr;

void redactingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_previous)
        s_previous(type, context, redactQueries(message));
}

} // namespace

QString redactQueries(const QString &message)
{
    // "?" followed by anything up to white space or a quote: the query of an address.
    static const QRegularExpression query(QStringLiteral(R"(\?[^\s'"<>]*)"));
    QString out = message;
    out.replace(query, QStringLiteral("?…"));
    return out;
}

void installRedactingMessageHandler()
{
    s_previous = qInstallMessageHandler(redactingHandler);
}
