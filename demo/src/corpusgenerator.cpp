/*
 * Builds made-up laws and cases by filling fixed HTML templates with words and numbers drawn from
 * a seeded sequence. Each append function starts its own Sequence and passes it through the maker
 * function for one document after another, so a document depends on its index and on the draws
 * made before it. The index also decides the variations: date style, missing dates or units, and
 * inline styles. Changing a word list, a range or the order of draws therefore changes the
 * generated texts.
 */
#include "corpusgenerator.h"

#include <QStringList>

#include <cstdint>

namespace demo {

namespace {

// splitmix64: tiny, and the same on every platform (std distributions are not).
class Sequence
{
public:
    explicit Sequence(std::uint64_t seed)
        : state_(seed)
    {
    }

    // The state advances by a constant and wraps around at 64 bits, which is well defined for
    // unsigned numbers. The shifts and multiplications then mix a copy, so the state itself stays
    // a plain counter.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Gives 0 to bound - 1. The bound must be positive, since zero would divide by zero.
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

    // The reference points into the list, so the list has to outlive its use; the static lists
    // below do.
    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }

private:
    std::uint64_t state_;
};

// Split once, on first use, and then shared. The literals are joined before splitting, so each
// line but the last needs its trailing space or two names would merge. The other word lists work
// the same way.
const QStringList &regions()
{
    static const QStringList list = QStringLiteral(
        "青禾市 云岫省 北屿市 澜汀县 东澜区 沐阳湾新区 桐溪县 星野市 岚川市 霁山县 "
        "望舒市 青岑县 雁回区 枫泾湾区 鹤汀市")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &subjects()
{
    static const QStringList list = QStringLiteral(
        "内部审计 财政专项资金 政府采购 国有资产 预算执行 经济责任 工程建设项目 "
        "社会保险基金 住房公积金 科研经费 乡村振兴资金 地方政府债务 公务支出 数据资产 "
        "医疗保障基金 教育经费 生态环保资金 国有企业投资")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &lawTypes()
{
    static const QStringList list = QStringLiteral(
        "管理办法 实施细则 工作规程 暂行规定 监督办法 操作指引 考核办法 审计实施办法")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &offices()
{
    static const QStringList list = QStringLiteral(
        "审计局 财政局 人民政府办公室 国有资产监督管理委员会 发展和改革委员会 "
        "住房和城乡建设局 医疗保障局 教育局")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &findings()
{
    static const QStringList list = QStringLiteral(
        "违规列支费用 挤占挪用资金 超标准支出 未按规定招标 资产账实不符 项目进度滞后 "
        "资金长期闲置 虚报冒领补贴 会计核算不规范 合同管理不严")
                                        .split(QLatin1Char(' '));
    return list;
}

const QString kDemoNote = QStringLiteral(
    "<p><em>（本文为 Tallyra 演示数据，由程序生成，不是真实发布的文件或案例。）</em></p>");

// The library writes dates in several ways; the client copes with all of them.
QString dateText(int index, int year, int month, int day)
{
    switch (index % 4) {
    case 0:
        // The day is left out of this style, though the caller has drawn one.
        return QStringLiteral("%1年%2月").arg(year).arg(month);
    case 1:
        return QStringLiteral("%1-%2-%3 00:00:00")
            .arg(year)
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("%1年%2月%3日").arg(year).arg(month).arg(day);
    default:
        // This branch sees indexes with remainder 3 modulo 4, and those that also leave 3 modulo
        // 17 get no date: 3, 71, 139 and so on, one in 68.
        return index % 17 == 3 ? QString()
                               : QStringLiteral("%1-%2-%3")
                                     .arg(year)
                                     .arg(month, 2, 10, QLatin1Char('0'))
                                     .arg(day, 2, 10, QLatin1Char('0'));
    }
}

LegalDocument makeLaw(int index, Sequence &seq)
{
    // Each draw is a statement of its own to fix the order. As arguments of one call they could be
    // evaluated in a different order by another compiler, giving other documents.
    const QString region = seq.pick(regions());
    const QString subject = seq.pick(subjects());
    const QString type = seq.pick(lawTypes());
    const QString office = seq.pick(offices());
    const int year = 2012 + seq.below(12);
    const int month = 1 + seq.below(12);
    // Stopping at 28 keeps the date valid in every month, February included.
    const int day = 1 + seq.below(28);

    LegalDocument document;
    // The number counts from 1 and is padded to four digits, so index 0 becomes 0001. It also
    // keeps names apart when the same words are drawn twice.
    document.name = QStringLiteral("%1%2%3（演示文本第%4号）")
                        .arg(region, subject, type)
                        .arg(index + 1, 4, 10, QLatin1Char('0'));
    // The first arg() call fills %1 to %4 together; each later call fills the lowest number left,
    // so year, month and day must follow in this order. A placeholder used several times is
    // replaced everywhere.
    document.content =
        QStringLiteral(
            "<h3>第一章 总则</h3>\n"
            "<p>第一条 为规范%1%2工作，提高资金使用效益，结合本地实际，制定本%3。</p>\n"
            "<p>第二条 本%3适用于%1行政区域内使用%2的各类单位。</p>\n"
            "<h3>第二章 管理要求</h3>\n"
            "<p>第三条 各单位应当做到：</p>\n"
            "<ol><li>建立健全%2内部控制制度；</li><li>按照批准的用途使用资金，<strong>不得挤占挪用</strong>；</li>"
            "<li>每年向%1%4报送执行情况。</li></ol>\n"
            "<p>第四条 审计机关依法对%2的管理和使用情况进行审计监督。<br>发现问题的，应当责令限期整改。</p>\n"
            "<h3>第三章 附则</h3>\n"
            "<p>第五条 本%3自%5年%6月%7日起施行。</p>\n")
            .arg(region, subject, type, office)
            .arg(year)
            .arg(month)
            .arg(day)
        + kDemoNote;
    document.time = dateText(index, year, month, day);
    // Indexes 5, 14, 23 and so on have no issuing office, so that readers of the data meet empty
    // units too.
    document.unit = index % 9 == 5 ? QString() : region + office;
    // Comes last, once name, content, time and unit are set.
    indexDocument(document);
    return document;
}

LegalDocument makeCase(int index, Sequence &seq)
{
    const QString region = seq.pick(regions());
    const QString subject = seq.pick(subjects());
    const QString finding = seq.pick(findings());
    const QString office = seq.pick(offices());
    const int year = 2015 + seq.below(9);
    const int month = 1 + seq.below(12);
    const int day = 1 + seq.below(28);
    // Gives 12 to 991, shown in the text in units of ten thousand yuan.
    const int amount = 12 + seq.below(980);
    // Cases pasted from web editors often carry inline styles.
    const QString style = index % 3 == 0
        ? QStringLiteral(" style=\"background-color: rgb(255, 255, 255);\"")
        : QString();

    LegalDocument document;
    document.name = QStringLiteral("%1%2%3审计案例（演示案例第%4号）")
                        .arg(region, subject, finding)
                        .arg(index + 1, 4, 10, QLatin1Char('0'));
    // The region is passed twice because %2 and %3 both stand for it. An empty style still uses up
    // %1 and leaves a plain <p> tag.
    document.content =
        QStringLiteral(
            "<h3>一、基本情况</h3>\n"
            "<p%1>%2审计局在对%3%4的%5审计中，延伸调查了相关单位%6年的账目。</p>\n"
            "<h3>二、审计发现</h3>\n"
            "<p%1>审计发现，该单位存在<strong>%7</strong>问题，涉及金额%8万元。主要表现为：</p>\n"
            "<ul><li>审批手续不全；</li><li>会计凭证附件缺失；</li><li>未及时向主管部门报告。</li></ul>\n"
            "<table border=\"1\"><tr><th>项目</th><th>金额（万元）</th></tr>"
            "<tr><td>%7</td><td>%8</td></tr></table>\n"
            "<h3>三、处理结果</h3>\n"
            "<p%1>被审计单位已按审计意见整改，追回资金并完善了制度。<br>相关责任人已被约谈。</p>\n")
            .arg(style, region, region, office, subject)
            .arg(year)
            .arg(finding)
            .arg(amount)
        + kDemoNote;
    // The shift by one starts the cases on a different date style from the laws; the case at index
    // 2 is the first without a date.
    document.time = dateText(index + 1, year, month, day);
    document.unit = index % 7 == 4 ? QString() : region + QStringLiteral("审计局");
    indexDocument(document);
    return document;
}

} // namespace

// Adds to what the corpus already holds, while numbering starts at 1 on each call. A larger count
// begins with the same documents as a smaller one, and a count of zero or less adds nothing.
void appendGeneratedLaws(LegalCorpus &corpus, int count)
{
    Sequence seq(0x7A11E9A1);
    for (int i = 0; i < count; ++i)
        corpus.push_back(makeLaw(i, seq));
}

// Its own seed keeps the cases independent of how many laws were generated.
void appendGeneratedCases(LegalCorpus &corpus, int count)
{
    Sequence seq(0xCA5E5EED);
    for (int i = 0; i < count; ++i)
        corpus.push_back(makeCase(i, seq));
}

} // namespace demo
