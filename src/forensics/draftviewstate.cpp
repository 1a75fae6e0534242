#include "draftviewstate.h"

#include "draftdatamodel.h"
#include "draftservice.h"
#include "imagegridmodel.h"
#include "imagethumbnail.h"

#include <feedback.h>
#include <preferences.h>

#include <QFileInfo>
#include <QPointer>

DraftViewState::DraftViewState(QObject *parent)
    : QObject(parent)
    , m_model(DraftDataModel::instance())
{
    connect(m_model, &DraftDataModel::currentDraftItemChanged, this, &DraftViewState::followModel);
}

void DraftViewState::setDirtyItems(const QList<NewImageItem> &items)
{
    if (items == m_dirtyItems)
        return;
    m_dirtyItems = items;
    Q_EMIT dirtyItemsChanged();
}

void DraftViewState::open()
{
    m_opened = true;
    m_item = m_model->currentDraftItem();
    Q_EMIT itemChanged();
    Q_EMIT statementReset(m_item.factstatement);
}

void DraftViewState::followModel()
{
    if (!m_opened)
        return;
    const DraftItem current = m_model->currentDraftItem();
    // Another announcement about the same working paper keeps what the user typed.
    const bool otherPaper = current.draftid != m_item.draftid;
    if (current == m_item)
        return;
    m_item = current;
    Q_EMIT itemChanged();
    if (otherPaper)
        Q_EMIT statementReset(m_item.factstatement);
}

void DraftViewState::submit(const QString &statement)
{
    if (m_busy)
        return;
    setBusy(true);
    // The values travel with the sequence: the screen may close before it ends.
    QPointer<DraftViewState> self(this);
    submitSequence(m_item.draftid, m_item.draftname, statement, m_dirtyItems).then([self] {
        if (self)
            self->setBusy(false);
    });
}

void DraftViewState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<bool> DraftViewState::submitSequence(
    QString draftid, QString draftname, QString statement, QList<NewImageItem> items)
{
    // A picked file replaced by something else since is not sent as evidence. (One that has
    // gone away fails the submission, without a word, as it always has.)
    for (const NewImageItem &item : std::as_const(items)) {
        if (QFileInfo::exists(item.path) && !isSupportedPicture(item.path)) {
            Feedback::instance()->showToast(ImageGridModel::kRefusal);
            co_return false;
        }
    }
    Preferences *preferences = Preferences::instance();
    const StoredValue<QString> host = co_await preferences->getStringValue(Preferences::kHost);
    const StoredValue<QString> user = co_await preferences->getStringValue(Preferences::kDraftUser);
    const StoredValue<QString> password = co_await preferences->getStringValue(Preferences::kDraftPasswd);
    const FactResult result
        = co_await putFact(host.value, user.value, password.value, draftid, statement, items, draftname);
    if (result.ok()) {
        Feedback::instance()->showToast(Feedback::kDraftChangedToast);
        co_return true;
    }
    // A transfer that failed is said; the screen keeps what was typed and picked either way.
    // One cut off after the evidence went out may have been stored: submitting it again would
    // duplicate it, so the user is sent to the project list first. One the user cancelled has
    // said so already (a cancel has no reason text).
    if (result.transport) {
        if (result.transport->outcomeUnknown())
            Feedback::instance()->showAlert(
                QStringLiteral("提示"), QStringLiteral("提交结果未知：连接中断，请刷新项目列表确认是否已提交"));
        else if (const QString reason = result.transport->reasonText(); !reason.isEmpty())
            Feedback::instance()->showAlert(QStringLiteral("提示"), QStringLiteral("提交失败：") + reason);
    }
    co_return false;
}
