#include "docpdfexport.h"

#include "appfonts.h"
#include "feedback.h"
#include "htmltomarkdown.h"
#include "markdownrender.h"
#include "richtextpieces.h"

#include <QAbstractTextDocumentLayout>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <vector>

namespace {
constexpr int kResolution = 300; // dots per inch of the layout
constexpr qsizetype kLongestName = 100;
// Page margins in millimetres; the footer sits in the bottom one.
const QMarginsF kMargins(20, 18, 20, 22);
constexpr double kFooterMillimetres = 10;

double dots(double millimetres)
{
    return millimetres / 25.4 * kResolution;
}

QFont textFont()
{
    QFont font;
    font.setFamilies(AppFonts::cjkFamilies());
    font.setPointSizeF(10.5);
    return font;
}

QString heading(const DocItem &doc)
{
    QString html = QStringLiteral("<h1 style=\"text-align:center\">%1</h1>").arg(doc.title.toHtmlEscaped());
    QStringList line;
    if (!doc.unit.isEmpty())
        line.append(doc.unit.toHtmlEscaped());
    if (!doc.time.isEmpty())
        line.append(doc.time.toHtmlEscaped());
    if (!line.isEmpty())
        html += QStringLiteral("<p style=\"text-align:center\">%1</p>").arg(line.join(QStringLiteral("&emsp;")));
    return html + QStringLiteral("<hr/>");
}
} // namespace

void DocPdfExport::setDoc(const DocItem &doc)
{
    if (doc == m_doc)
        return;
    m_doc = doc;
    Q_EMIT docChanged();
}

QUrl DocPdfExport::suggestedFile() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(safeFileName(m_doc.title) + QStringLiteral(".pdf")));
}

QString DocPdfExport::safeFileName(const QString &title)
{
    static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString name = title;
    // Tabs and line breaks are spaces to a reader, not characters to replace.
    name.replace(spaces, QStringLiteral(" "));
    name = name.replace(reserved, QStringLiteral("_")).trimmed();
    if (name.size() > kLongestName) {
        name.truncate(kLongestName);
        // Not half of a character outside the basic plane.
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("文档");
    if (device.match(name).hasMatch())
        name.prepend(QLatin1Char('_'));
    return name;
}

namespace {
// One piece of the document on the pages: laid out on its own (Qt lays out one long rich text
// far more slowly than many short ones), from firstPage at y; a piece taller than a page runs
// over pages of its own, its lines never cut.
struct PlacedPiece {
    std::unique_ptr<QTextDocument> text;
    int firstPage = 0;
    int pages = 1;
    double y = 0;
};
} // namespace

QString DocPdfExport::writePdf(const DocItem &doc, const QString &path)
{
    // Written whole or not at all: a failed run leaves no half PDF in place of an older one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargins,
                                         QPageLayout::Millimeter));
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Tallyra"));
        const QRectF area = writer.pageLayout().paintRectPixels(kResolution);
        const double width = area.width();
        const double pageHeight = area.height() - dots(kFooterMillimetres);
        // The pieces' spacing is given in the screen's pixels (96 to the inch).
        const double spaceScale = kResolution / 96.0;

        // First every piece is laid out and given its place, so that the footers can count the pages.
        std::vector<PlacedPiece> placed;
        int page = 0;
        double y = 0;
        const QList<RichTextPiece> pieces = splitRichText(heading(doc) + renderMarkdown(htmlToMarkdown(doc.content)));
        for (const RichTextPiece &piece : pieces) {
            auto text = std::make_unique<QTextDocument>();
            text->documentLayout()->setPaintDevice(&writer);
            text->setDefaultFont(textFont());
            text->setDocumentMargin(0);
            text->setHtml(piece.html);
            text->setTextWidth(width);
            const double space = y > 0 ? piece.spaceAbove * spaceScale : 0;
            const double height = text->size().height();
            PlacedPiece place;
            if (y + space + height <= pageHeight) {
                place = {nullptr, page, 1, y + space};
                y += space + height;
            } else if (height <= pageHeight) {
                place = {nullptr, ++page, 1, 0};
                y = height;
            } else {
                if (y > 0)
                    ++page;
                text->setPageSize(QSizeF(width, pageHeight));
                const int pages = text->pageCount();
                place = {nullptr, page, pages, 0};
                page += pages - 1;
                y = text->documentLayout()->blockBoundingRect(text->lastBlock()).bottom() - (pages - 1) * pageHeight;
            }
            place.text = std::move(text);
            placed.push_back(std::move(place));
        }
        const int pages = page + 1;

        QPainter painter;
        if (!painter.begin(&writer))
            return QStringLiteral("无法写入PDF");
        QFont footerFont = textFont();
        footerFont.setPointSizeF(9);
        auto next = placed.begin();
        for (int current = 0; current < pages; ++current) {
            if (current > 0)
                writer.newPage();
            // The pieces on this page: those that start on it, and a long one running over it.
            for (auto it = next; it != placed.end() && it->firstPage <= current; ++it) {
                const int part = current - it->firstPage;
                if (part >= it->pages)
                    continue;
                painter.save();
                painter.translate(0, it->y - part * pageHeight);
                const double top = part * pageHeight;
                it->text->drawContents(&painter, QRectF(0, top, width, it->pages > 1 ? pageHeight : it->text->size().height()));
                painter.restore();
            }
            while (next != placed.end() && next->firstPage + next->pages - 1 <= current)
                ++next;
            painter.setFont(footerFont);
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(0, pageHeight, width, dots(kFooterMillimetres)), Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("%1 / %2").arg(current + 1).arg(pages));
        }
        painter.end();
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

void DocPdfExport::save(const QUrl &file)
{
    saveTask(file);
}

QCoro::Task<bool> DocPdfExport::saveTask(QUrl file)
{
    if (m_busy || !file.isLocalFile())
        co_return false;
    setBusy(true);
    const QPointer<DocPdfExport> self(this);
    Feedback *feedback = Feedback::instance();
    feedback->showLoading(kStatus);
    const QString path = file.toLocalFile();
    const QString error = co_await QtConcurrent::run(&DocPdfExport::writePdf, m_doc, path);
    feedback->dismissLoading();
    if (!error.isEmpty())
        feedback->showAlert(QStringLiteral("提示"), QStringLiteral("导出PDF失败：") + error);
    if (!self)
        co_return error.isEmpty();
    setBusy(false);
    if (error.isEmpty())
        Q_EMIT saved(path);
    co_return error.isEmpty();
}

void DocPdfExport::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}
