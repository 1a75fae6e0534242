#include "mddocdetailstate.h"

#include "htmltomarkdown.h"
#include "markdownrender.h"

void MdDocDetailState::setContent(const QString &content)
{
    if (m_ready && content == m_content)
        return;
    m_content = content;
    Q_EMIT contentChanged();
    m_markdown = htmlToMarkdown(m_content);
    m_rendered = renderMarkdown(m_markdown);
    m_ready = true;
    Q_EMIT renderedChanged();
}
