#pragma once

#include <QObject>
#include <QQuickTextDocument>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QSyntaxHighlighter;

// Marks the matches of a find in one text view's document: every match on a yellow ground,
// the current one on orange, both with black text so that they read in either theme. The
// matches follow DocFind's rule (case ignored, no-break spaces as spaces).
class FindHighlight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The current match's start in this document, -1 when it is elsewhere.
    Q_PROPERTY(int currentStart READ currentStart WRITE setCurrentStart NOTIFY currentStartChanged)
public:
    using QObject::QObject;
    ~FindHighlight() override;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString text() const { return m_text; }
    void setText(const QString &text);
    int currentStart() const { return m_currentStart; }
    void setCurrentStart(int start);

Q_SIGNALS:
    void documentChanged();
    void textChanged();
    void currentStartChanged();

private:
    void rehighlight();

    QPointer<QQuickTextDocument> m_document;
    QPointer<QSyntaxHighlighter> m_highlighter;
    QString m_text;
    int m_currentStart = -1;
};
