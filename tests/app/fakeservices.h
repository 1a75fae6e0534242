/*
 * Answers the program's HTTP requests from memory, so that screen tests run without a network. A
 * test calls listen() first, then hands settings() to Deployment, which points the program's
 * addresses at this server. From then on a request goes to answer(), which picks a reply by path
 * in answerAtOnce() and delays it when the path is slowPath. The replies are built when the
 * request comes in, so a change to the public fields counts from the next request on.
 */
#pragma once

#include "fakelawservice.h"
#include "testpictures.h"
#include "testserver.h"

#include <deployment.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The four remote parties on one loopback server, with content that reaches every screen:
// an account "demo" / "demo123", laws and cases, an audit platform under /platform with one
// project of two working papers (stored evidence included, one picture without a name) and an
// empty project, and transcription tasks in each state.
struct FakeServices {
    TestServer server;
    FakeLawService law;
    // Sent as they stand in the reply to getListData.
    QJsonArray tasks;
    // Requests to this path are answered this much later (a request under way, for a while).
    QString slowPath;
    // In milliseconds; it has no effect while slowPath matches no request.
    int slowDelayMs = 0;

    static inline const QString kName = QStringLiteral("demo");
    static inline const QString kPassword = QStringLiteral("demo123");
    static inline const QString kPlatformUser = QStringLiteral("auditor");
    static inline const QString kPlatformPassword = QStringLiteral("audit123");

    // The handler keeps a pointer to this object, so the object must stay where it was built: a
    // copy would go on answering from the first one's fields.
    FakeServices()
    {
        // Totals by search phrase: the keyboard walk sees 120 laws before it searches and 3 once
        // it has searched for "审计".
        law.lawTotals = {{QString(), 120}, {QStringLiteral("审计"), 3}};
        law.caseTotals = {{QString(), 60}};
        law.content = QStringLiteral("<h2>第一章 总则</h2><p><strong>第一条</strong> 为了加强<em>审计监督</em>，制定本法。</p>"
                                     "<ol><li>预算执行</li><li>决算草案</li></ol><p>第二条 审计机关依法独立行使审计监督权。</p>");
        // The start times are out of order on purpose of coverage: t2 is the newest, t3 comes next
        // and t1 is the oldest.
        tasks = {task("t1", "周一会议.mp3", 10, "2024-05-01T09:00:00+08:00", 0),
                 task("t2", "访谈记录.wav", 20, "2024-05-03T09:00:00+08:00", 1),
                 task("t3", "电话录音.m4a", 119, "2024-05-02T09:00:00+08:00", 2)};
        server.setHandler([this](const RecordedRequest &request) { return answer(request); });
    }

    bool listen() { return server.listen(); }

    QString platformAddress() const { return server.baseUrl() + QStringLiteral("/platform"); }

    // The services share one host, so only the path tells them apart. The cloud site sits under
    // /site, which is why its manifest is asked for at /site/assets/version.json.
    Deployment::Settings settings() const
    {
        Deployment::Settings settings;
        settings.saasBaseUrl = server.baseUrl();
        settings.lawApiBaseUrl = server.baseUrl();
        settings.cloudSiteBaseUrl = server.baseUrl() + QStringLiteral("/site");
        settings.makerSiteUrl = server.baseUrl() + QStringLiteral("/site/maker");
        settings.partnerConfirmUrl = server.baseUrl() + QStringLiteral("/site/partner/#/home");
        return settings;
    }

    // The result address ends in the id, so tasks with different ids never share one.
    static QJsonObject task(const QString &id, const QString &fileName, qint64 language, const QString &startTime,
                            qint64 state)
    {
        return {{"id", id}, {"fileName", fileName}, {"language", language}, {"startTime", startTime},
                {"ossNoneWord", "https://results.example/" + id}, {"state", state}};
    }

    // The delay is written into the reply and replaces one it already had; the handler itself does
    // not wait.
    ScriptedReply answer(const RecordedRequest &request) const
    {
        ScriptedReply reply = answerAtOnce(request);
        if (request.path() == slowPath)
            reply.delayMs = slowDelayMs;
        return reply;
    }

    ScriptedReply answerAtOnce(const RecordedRequest &request) const
    {
        const QString path = request.path();
        if (path == QLatin1String("/api/client-info/generateAccessToken")) {
            // A body that is not a JSON object gives an empty one here, so both comparisons fail
            // and the sign-in is refused.
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const bool known = body.value("username") == kName && body.value("clientSecret") == kPassword;
            return ScriptedReply::json(known ? R"({"success":true,"data":"tok-demo"})" : R"({"success":false,"data":"no"})");
        }
        // The token is not looked at: whichever one is sent, the demo account comes back.
        if (path == QLatin1String("/api/client-info/checkAccessToken")) {
            return ScriptedReply::json(R"({"data":{"clientInfo":{"username":"demo","clientName":"审计一部",)"
                                       R"("description":"演示账户","enabled":true,"clientId":"cid-1"}}})");
        }
        // This must stay ahead of the prefix test below, which matches the same path and would
        // answer with a bare success and no tasks.
        if (path == QLatin1String("/api/asr/getListData"))
            return ScriptedReply::json(QJsonDocument(QJsonObject{{"data", tasks}}).toJson(QJsonDocument::Compact));
        if (path.startsWith(QLatin1String("/api/asr/")))
            return ScriptedReply::json(R"({"success":true})");
        if (path.startsWith(QLatin1String("/lawapi/")))
            return law.answer(request);
        // The name and password come from the request's query values, not from a JSON body as in
        // the sign-in above.
        if (path == QLatin1String("/platform/login")) {
            const bool known = request.query("username") == kPlatformUser && request.query("password") == kPlatformPassword;
            return ScriptedReply::json(known ? R"({"msg":"login success"})" : R"({"msg":"error"})");
        }
        if (path == QLatin1String("/platform/getlist"))
            return ScriptedReply::json(projects());
        if (path == QLatin1String("/platform/putfiles"))
            return ScriptedReply::json(R"({"msg":"ok"})");
        if (path == QLatin1String("/site/assets/version.json"))
            return ScriptedReply::json(R"({"Android":{"version":116,"downloadurl":"https://dl.example/a.apk","history":""}})");
        // A path nobody serves gets a 404 with a valid, empty object.
        return ScriptedReply::json("{}", 404);
    }

    static QByteArray projects()
    {
        const QByteArray png = pictureBytes({60, 40});
        // Three cases for the picture code: a sound picture, text with a space and "!" that Base64
        // does not allow, and a sound picture whose name is null.
        const QJsonArray evidences{QJsonObject{{"name", "盘点表"}, {"img", QString::fromLatin1(png.toBase64())}},
                                   QJsonObject{{"name", "坏图"}, {"img", "not base64!"}},
                                   QJsonObject{{"name", QJsonValue()}, {"img", QString::fromLatin1(png.toBase64())}}};
        const QJsonObject paper{{"draftid", "d1"}, {"draftname", "货币资金底稿"}, {"draftstatus", "编制中"},
                                {"draftnumber", "DG-001"}, {"audititem", "现金盘点"}, {"auditedunit", "某市财政局"},
                                {"writername", "张三"}, {"writedate", "2024-05-01"},
                                {"factstatement", "库存现金与账面一致"}, {"draftevidences", evidences}};
        // Most fields are left out, the evidence list too, so the screens also meet a paper with
        // gaps.
        const QJsonObject second{{"draftid", "d2"}, {"draftname", "往来款项底稿"}, {"factstatement", ""}};
        // p2 has an empty list of papers; choosing it brings up the alert that the screen audit
        // checks.
        const QJsonArray list{QJsonObject{{"projectid", "p1"}, {"projectname", "2024年度财务收支审计"},
                                          {"drafts", QJsonArray{paper, second}}},
                              QJsonObject{{"projectid", "p2"}, {"projectname", "空项目"}, {"drafts", QJsonArray{}}}};
        return QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact);
    }
};
