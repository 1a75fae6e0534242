/*
 * Builds the home grid's fixed list of tools. Some entries carry an action that opens a cloud page
 * through jumpToWeb(); the others have an empty action, which leaves their route to be followed.
 */
#include "navitem.h"

#include "deployment.h"
#include "webtools.h"

namespace {

// A web tool of the cloud service: its address is read when tapped, with the current token.
std::function<void()> webTool(const QString &path)
{
    // jumpToWeb() puts the token at the very end, so a path given here must end in its token
    // parameter, as "/cloud-service/ocr/no-layout?access_token=" does.
    return [path] { jumpToWeb(Deployment::settings().saasBaseUrl + path); };
}

} // namespace

const QList<NavItem> &navButtons()
{
    // Being static, the list outlives the call, so the returned reference and references to its
    // items stay valid.
    static const QList<NavItem> items{
        {QStringLiteral("/law"), QStringLiteral("法律法规"), QStringLiteral("assets/law.png"), {}},
        {QStringLiteral("/auditcase"), QStringLiteral("审计案例"), QStringLiteral("assets/auditcase.png"), {}},
        {QStringLiteral("/bizz"), QStringLiteral("企业画像"), QStringLiteral("assets/bizz.png"),
         webTool(QStringLiteral("/cloud-service/enterprise/home/no-layout?access_token="))},
        {QStringLiteral("/microprogram"), QStringLiteral("Tallyra小程序"), QStringLiteral("assets/microprogram.png"), {}},
        {QStringLiteral("/ocr"), QStringLiteral("文字识别OCR"), QStringLiteral("assets/ocr.png"),
         webTool(QStringLiteral("/cloud-service/ocr/no-layout?access_token="))},
        {QStringLiteral("/asr"), QStringLiteral("语音识别ASR"), QStringLiteral("assets/asr.png"), {}},
        {QStringLiteral("/textdiff"), QStringLiteral("文本比对"), QStringLiteral("assets/textdiff.png"),
         webTool(QStringLiteral("/cloud-service/text-compare/no-layout?access_token="))},
        {QStringLiteral("/blockchain"), QStringLiteral("区块链函证"), QStringLiteral("assets/blockchain.png"), {}},
    };
    return items;
}
