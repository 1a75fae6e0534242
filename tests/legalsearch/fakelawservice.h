#pragma once

#include "testserver.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Answers the legal search requests on a TestServer from made-up libraries: for a search text,
// `total` documents named "<text or 全部>#<n>" (n from 0), served in the pages asked for.
struct FakeLawService {
    QHash<QString, qint64> lawTotals; // search text -> number of matches
    QHash<QString, qint64> caseTotals;
    int delayMs = 0;
    int failStatus = 0; // answer every request with this status when set
    QString content = QStringLiteral("<p style=\"background-color: rgb(255, 255, 255);\">正文</p>"
                                     "<p style=\"background-color: rgb(255, 255, 255);\">二</p>");

    static QString title(const QString &text, int n)
    {
        return (text.isEmpty() ? QStringLiteral("全部") : text) + u'#' + QString::number(n);
    }

    ScriptedReply answer(const RecordedRequest &request) const
    {
        const bool laws = request.path() == QLatin1String("/lawapi/search/searchBydoc");
        const QString text = request.query(QStringLiteral("content"));
        const int start = request.query(QStringLiteral("start")).toInt();
        const int rows = request.query(QStringLiteral("rows")).toInt();
        const qint64 total = (laws ? lawTotals : caseTotals).value(text, 0);
        ScriptedReply reply = ScriptedReply::json(page(text, start, rows, total), failStatus ? failStatus : 200);
        reply.delayMs = delayMs;
        return reply;
    }

    QByteArray page(const QString &text, int start, int rows, qint64 total) const
    {
        QJsonArray docs;
        for (int n = start; n < std::min<qint64>(total, start + rows); ++n) {
            docs.append(QJsonObject {{"docName", title(text, n)}, {"docContent", content},
                {"time", "2020-01-02 00:00:00"}, {"unit", "审计署"}});
        }
        const QJsonObject result {{"total", total}, {"result", docs}};
        return QJsonDocument(QJsonObject {{"result", result}}).toJson(QJsonDocument::Compact);
    }

    void install(TestServer &server)
    {
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
    }
};
