/*
 * Translates a recognition language code into its Chinese display name through a fixed table;
 * callers use the empty result as the test for an unknown code.
 */
#include "asrlanguages.h"

#include <utility>

namespace demo {

QString asrLanguageName(const QString &code)
{
    static const std::pair<const char *, const char *> languages[] = {
        {"10", "普通话"},   {"11", "东北话"},   {"12", "甘肃话"},   {"13", "广西话"},
        {"14", "贵州话"},   {"15", "河南话"},   {"16", "湖北话"},   {"17", "湖南话"},
        {"18", "江西话"},   {"19", "闽南语"},   {"110", "宁夏话"},  {"111", "山东话"},
        {"112", "山西话"},  {"113", "陕西话"},  {"114", "上海话"},  {"115", "四川话"},
        {"116", "苏州话"},  {"117", "天津话"},  {"118", "维语"},    {"119", "粤语"},
        {"120", "云南语"},  {"121", "浙江语"},  {"20", "英语"},     {"21", "阿拉伯语"},
        {"22", "德语"},     {"23", "俄语"},     {"24", "法语"},     {"25", "哈萨克语"},
        {"26", "韩语"},     {"27", "日语"},     {"28", "西班牙语"}, {"29", "印尼语"},
        {"210", "越南语"},
    };
    // Whole codes are compared, so "11" and "110" stay distinct. The names are UTF-8 literals,
    // hence fromUtf8.
    for (const auto &[value, name] : languages) {
        if (code == QLatin1String(value))
            return QString::fromUtf8(name);
    }
    return {};
}

} // namespace demo
