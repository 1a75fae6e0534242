#pragma once

#include <QString>

#include <vector>

namespace demo {

struct LegalDocument
{
    QString name;       // plain text
    QString content;    // HTML fragment
    QString time;       // as the library writes it; "" when the document has none
    QString unit;       // issuing or reporting unit; "" when the document has none
    QString searchText; // name and content without tags, for matching
};

using LegalCorpus = std::vector<LegalDocument>;

// Text of an HTML fragment without its tags and with the common entities resolved.
QString plainText(const QString &html);

// Appends the documents of a built-in JSON file (an array of objects with "docName",
// "docContent" and optional "time" and "unit"). Returns "" or the error text.
QString readCorpus(const QString &path, LegalCorpus &corpus);

// Fills in searchText from name and content.
void indexDocument(LegalDocument &document);

} // namespace demo
