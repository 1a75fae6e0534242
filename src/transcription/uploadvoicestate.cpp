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
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &AsrDataModel::uploadingChanged, this, &UploadVoiceState::busyChanged);
    Q_EMIT modelChanged();
    Q_EMIT busyChanged();
}

bool UploadVoiceState::busy() const
{
    return m_model && m_model->uploading();
}

bool UploadVoiceState::upload()
{
    if (!m_model || busy() || !confirm())
        return false;
    m_model->uploadFile(m_filePath);
    return true;
}
