/*
 * Serves a small web site: a version manifest built from a data file, a page that asks before
 * leaving for another address, and several fixed pages. registerRoutes binds the paths to the
 * methods, which write their answers through the reply helpers. The handlers capture this, and
 * data_ is a reference, so both the MakerSite and its DataFolder must outlive the routes.
 */
#include "makersite.h"

#include "replies.h"

#include <QUrl>

namespace demo {

namespace {
const QString kVersionsFile = QStringLiteral("site/versions.json");

// The handler runs long after this call returns, so it keeps its own copies of title and body. The
// body is sent as HTML without escaping and must be ready markup.
void simplePage(Routes &routes, const std::string &pattern, QString title, QString body)
{
    routes.get(pattern, [title, body](const httplib::Request &, httplib::Response &res) {
        replyPage(res, title, body);
    });
}
} // namespace

MakerSite::MakerSite(const DataFolder &data, QString baseUrl)
    : data_(data)
    , baseUrl_(std::move(baseUrl))
{
}

void MakerSite::registerRoutes(Routes &routes)
{
    routes.get("/site/assets/version.json", [this](const httplib::Request &, httplib::Response &res) {
        versionManifest(res);
    });
    routes.get("/site/transfer.html", [this](const httplib::Request &req, httplib::Response &res) {
        transferPage(req, res);
    });
    // The group limits the platforms and is also what downloadPage reads as matches[1]; a new
    // platform has to be added here.
    routes.get("/site/download/(windows|macos|android)",
               [this](const httplib::Request &req, httplib::Response &res) { downloadPage(req, res); });
    // The trailing "/?" lets the path match with or without a final slash.
    simplePage(routes, "/site/orvane/?", QStringLiteral("Orvane"),
               QStringLiteral("<p>欢迎访问 Orvane。Orvane 是 Tallyra 审计云客户端的出品方。</p>\n"
                              "<p>这是演示站点，真实部署中此处是出品方的官方网站。</p>"));
    simplePage(routes, "/site/dovrelle/?", QStringLiteral("Dovrelle 区块链函证"),
               QStringLiteral("<p>Dovrelle 是与合作方共同运营的区块链审计函证服务。</p>\n"
                              "<ul><li>发起函证</li><li>查看回函</li><li>核验存证</li></ul>\n"
                              "<p>这是网页版的演示页面，不会发出任何真实函证。</p>"));
    simplePage(routes, "/site/microprogram/?", QStringLiteral("Tallyra小程序"),
               QStringLiteral("<p>在微信中扫描客户端里的二维码即可打开 Tallyra 小程序。</p>\n"
                              "<p>这是演示页面。</p>"));
}

void MakerSite::versionManifest(httplib::Response &res) const
{
    QJsonObject manifest;
    if (const QString error = data_.readObject(kVersionsFile, manifest); !error.isEmpty()) {
        replyError(res, 500, QStringLiteral("版本信息不可用"));
        return;
    }
    // The data file may give download addresses relative to this server.
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        // toObject gives a copy, so a changed entry has to be written back through the iterator. A
        // member that is not an object reads as an empty one, has no downloadurl, and passes
        // through unchanged.
        QJsonObject entry = it.value().toObject();
        const QString url = entry.value(QStringLiteral("downloadurl")).toString();
        if (url.startsWith(QLatin1Char('/'))) {
            // The two parts are joined as they are: "/site/download/macos" is appended straight to
            // baseUrl_. Addresses that do not begin with a slash are left alone.
            entry.insert(QStringLiteral("downloadurl"), baseUrl_ + url);
            it.value() = entry;
        }
    }
    replyJson(res, manifest);
}

void MakerSite::transferPage(const httplib::Request &req, httplib::Response &res) const
{
    // A missing "to" gives an empty target, which fails the check below and is answered with
    // status 400. So does an address without a scheme, such as "//host/path".
    const QString target = QString::fromStdString(req.get_param_value("to"));
    const QUrl url(target, QUrl::StrictMode);
    // Only web addresses become links; anything else (javascript:, file:) is shown, not linked.
    const bool webAddress = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    if (!webAddress) {
        replyPage(res, QStringLiteral("页面跳转"),
                  QStringLiteral("<p>目标地址无效：<code>%1</code></p>").arg(target.toHtmlEscaped()),
                  400);
        return;
    }
    // The escaped target fills both places marked %1. Escaping covers double quotes as well, so
    // the target cannot end the href attribute early.
    replyPage(res, QStringLiteral("页面跳转"),
              QStringLiteral("<p>即将离开 Tallyra 网站，前往：</p>\n<p><code>%1</code></p>\n"
                             "<p><a href=\"%1\" rel=\"noopener noreferrer\">继续访问</a></p>")
                  .arg(target.toHtmlEscaped()));
}

void MakerSite::downloadPage(const httplib::Request &req, httplib::Response &res) const
{
    const QString platform = QString::fromStdString(req.matches[1]);
    replyPage(res, QStringLiteral("下载 Tallyra"),
              QStringLiteral("<p>平台：%1</p>\n<p>这是演示下载页，不提供真实的安装包。</p>")
                  .arg(platform.toHtmlEscaped()));
}

} // namespace demo
