/*
 * Boils a QTextDocument down to lists, a count and raw text that a test can compare directly. One
 * pass over the text blocks gathers headings, list items and emphasised runs, and a second over
 * the frames gathers table sizes. Summaries of consecutive pieces add up in order, with no
 * separator put between their texts.
 */
#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

// What a rendered document holds, for checking that structure survived.
struct RichTextSummary {
    QStringList headings;
    QStringList bold;
    QStringList italic;
    int listItems = 0;
    QList<QSize> tables; // rows x columns
    QString text; // raw text, line breaks as U+2028

    // What consecutive pieces of one document hold together.
    RichTextSummary &operator+=(const RichTextSummary &other)
    {
        headings += other.headings;
        bold += other.bold;
        italic += other.italic;
        listItems += other.listItems;
        tables += other.tables;
        text += other.text;
        return *this;
    }

    static RichTextSummary of(const QTextDocument &document)
    {
        RichTextSummary summary;
        summary.text = document.toRawText();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() > 0)
                summary.headings.append(block.text());
            if (block.textList())
                ++summary.listItems;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Heading text is left out here, so a heading drawn in bold is listed once, under
                // headings. A bold italic run lands in both lists.
                if (fragment.charFormat().fontWeight() >= QFont::Bold && block.blockFormat().headingLevel() == 0)
                    summary.bold.append(fragment.text());
                if (fragment.charFormat().fontItalic())
                    summary.italic.append(fragment.text());
            }
        }
        // Only direct children of the root frame are visited, so a table nested inside another
        // table's cell is not listed.
        const auto frames = document.rootFrame()->childFrames();
        for (QTextFrame *frame : frames) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                summary.tables.append(QSize(table->rows(), table->columns()));
        }
        return summary;
    }
};
