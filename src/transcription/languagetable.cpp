/*
 * Holds the fixed table of recognition languages and answers lookups on it: the languages of a
 * named group, the display name for a numeric code, and a form of the items that QML can read. The
 * table is built on first use and shared from then on, so references and pointers into it stay
 * good until the program exits. Both lookups walk it from the start and compare whole strings.
 */
#include "languagetable.h"

#include <QVariantMap>

// A new language belongs at the end of its group. Inserted earlier, it would shift the codes after
// it under the numbering rule, and tasks carrying the old numbers would show another language's
// name.
const QList<LanguageGroup> &languageMap()
{
    // A code is the group's digit followed by the item's position in its group, counted
    // from 0: "19" is followed by "110", not "20".
    static const QList<LanguageGroup> table {
        {QStringLiteral("中文"),
            {
                {QStringLiteral("普通话"), QStringLiteral("10")},
                {QStringLiteral("东北话"), QStringLiteral("11")},
                {QStringLiteral("甘肃话"), QStringLiteral("12")},
                {QStringLiteral("广西话"), QStringLiteral("13")},
                {QStringLiteral("贵州话"), QStringLiteral("14")},
                {QStringLiteral("河南话"), QStringLiteral("15")},
                {QStringLiteral("湖北话"), QStringLiteral("16")},
                {QStringLiteral("湖南话"), QStringLiteral("17")},
                {QStringLiteral("江西话"), QStringLiteral("18")},
                {QStringLiteral("闽南语"), QStringLiteral("19")},
                {QStringLiteral("宁夏话"), QStringLiteral("110")},
                {QStringLiteral("山东话"), QStringLiteral("111")},
                {QStringLiteral("山西话"), QStringLiteral("112")},
                {QStringLiteral("陕西话"), QStringLiteral("113")},
                {QStringLiteral("上海话"), QStringLiteral("114")},
                {QStringLiteral("四川话"), QStringLiteral("115")},
                {QStringLiteral("苏州话"), QStringLiteral("116")},
                {QStringLiteral("天津话"), QStringLiteral("117")},
                {QStringLiteral("维语"), QStringLiteral("118")},
                {QStringLiteral("粤语"), QStringLiteral("119")},
                {QStringLiteral("云南语"), QStringLiteral("120")},
                {QStringLiteral("浙江语"), QStringLiteral("121")},
            }},
        {QStringLiteral("外语"),
            {
                {QStringLiteral("英语"), QStringLiteral("20")},
                {QStringLiteral("阿拉伯语"), QStringLiteral("21")},
                {QStringLiteral("德语"), QStringLiteral("22")},
                {QStringLiteral("俄语"), QStringLiteral("23")},
                {QStringLiteral("法语"), QStringLiteral("24")},
                {QStringLiteral("哈萨克语"), QStringLiteral("25")},
                {QStringLiteral("韩语"), QStringLiteral("26")},
                {QStringLiteral("日语"), QStringLiteral("27")},
                {QStringLiteral("西班牙语"), QStringLiteral("28")},
                {QStringLiteral("印尼语"), QStringLiteral("29")},
                {QStringLiteral("越南语"), QStringLiteral("210")},
            }},
    };
    return table;
}

// The pointer leads into the shared table, so the caller must not delete it. Group names match
// exactly, including case and spaces.
const QList<LanguageItem> *languagesOf(const QString &group)
{
    for (const LanguageGroup &entry : languageMap()) {
        if (entry.name == group)
            return &entry.items;
    }
    return nullptr;
}

QString getLanguageName(qint64 language)
{
    // Codes are stored as text, so the number is written in decimal to match: 11 becomes "11" and
    // finds 东北话, while 110 becomes "110" and finds 宁夏话.
    const QString code = QString::number(language);
    // Groups are searched in table order; the first matching code wins.
    for (const LanguageGroup &group : languageMap()) {
        for (const LanguageItem &item : group.items) {
            if (item.value == code)
                return item.name;
        }
    }
    // Negative numbers and unused codes such as 122 end here too, so this name does not prove that
    // the task's code was 10.
    return QStringLiteral("普通话");
}

QVariantList languageItemsToVariant(const QList<LanguageItem> &items)
{
    QVariantList out;
    out.reserve(items.size());
    // The value stays a string: the item for 英语 becomes {name: "英语", value: "20"}. An empty list
    // gives an empty result.
    for (const LanguageItem &item : items)
        out.append(QVariantMap {{QStringLiteral("name"), item.name}, {QStringLiteral("value"), item.value}});
    return out;
}
