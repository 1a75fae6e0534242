/*
 * Keeps the chosen audio path and guards the start of its upload. A path is stored only after it
 * passes the checks, and a refused choice leaves the earlier path in place, still ready to upload.
 * While an upload started here runs, the busy flag blocks a second one.
 */
#include "uploadvoicestate.h"

#include "asrdatamodel.h"
#include "feedback.h"

#include <QFileInfo>

namespace {

const QString kErrorTitle = QStringLiteral("错误");

} // namespace

QStringList UploadVoiceState::nameFilters()
{
    return {QStringLiteral("音频文件 (*.wav *.mp3 *.m4a *.wma *.aac *.ogg *.amr *.flac)")};
}

void UploadVoiceState::choose(const QUrl &selected)
{
    const QString path = selected.isLocalFile() ? selected.toLocalFile() : selected.toString();
    if (path.isEmpty()) {
        Feedback::instance()->showAlert(kErrorTitle, QStringLiteral("文件名不能为空"));
        return;
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return;
    // Exactly 104857600 bytes still passes; one byte more is refused.
    if (info.size() > kMaxAudioBytes) {
        Feedback::instance()->showAlert(kErrorTitle, QStringLiteral("文件不能超过100MB"));
        return;
    }
    if (path == m_filePath)
        return;
    m_filePath = path;
    Q_EMIT filePathChanged();
}

bool UploadVoiceState::confirm()
{
    if (m_filePath.isEmpty()) {
        Feedback::instance()->showAlert(kErrorTitle, QStringLiteral("请选择音频文件"));
        return false;
    }
    return true;
}

void UploadVoiceState::setModel(AsrDataModel *model)
{
    if (model == m_model)
        return;
    m_model = model;
    Q_EMIT modelChanged();
}

void UploadVoiceState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

bool UploadVoiceState::upload()
{
    if (!m_model || m_busy || !confirm())
        return false;
    // Set before the task starts: one that ends at once may clear the flag before this method
    // returns, and setting it afterwards would leave the screen busy for good.
    setBusy(true);
    // The screen closes now; the upload outlives it.
    QPointer<UploadVoiceState> self(this);
    m_model->uploadFileTask(m_filePath).then([self] {
        if (self)
            self->setBusy(false);
    });
    return true;
}
