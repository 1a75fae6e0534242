#include "uploadvoicestate.h"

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
