#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Which of the files dropped on a screen it takes: local files whose extension a file dialog's
// filters list ("图片 (*.bmp *.png)"), case ignored; with no filters, any local file. Whatever
// is refused is said in a short toast.
class FileDropFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    // The toast's text when a dropped file is refused.
    Q_PROPERTY(QString refusal READ refusal WRITE setRefusal NOTIFY refusalChanged)
public:
    using QObject::QObject;

    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &nameFilters);
    QString refusal() const { return m_refusal; }
    void setRefusal(const QString &refusal);

    // The files taken, in the order dropped.
    Q_INVOKABLE QList<QUrl> accept(const QList<QUrl> &dropped) const;

    // The extensions a file dialog's filters list, lower case, without the dot.
    static QStringList suffixes(const QStringList &nameFilters);

Q_SIGNALS:
    void nameFiltersChanged();
    void refusalChanged();

private:
    QStringList m_nameFilters;
    QString m_refusal;
};
