#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The state of MdDocDetail: a document's HTML converted to Markdown and rendered, built as
// soon as the content is set.
class MdDocDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString markdown READ markdown NOTIFY renderedChanged)
    Q_PROPERTY(QString rendered READ rendered NOTIFY renderedChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY renderedChanged)
public:
    using QObject::QObject;

    QString content() const { return m_content; }
    void setContent(const QString &content);

    QString markdown() const { return m_markdown; }
    // Rich text for a TextEdit.
    QString rendered() const { return m_rendered; }
    bool ready() const { return m_ready; }

Q_SIGNALS:
    void contentChanged();
    void renderedChanged();

private:
    QString m_content;
    QString m_markdown;
    QString m_rendered;
    bool m_ready = false;
};
