#pragma once

#include <QCoroTask>
#include <QString>

// Opens a web tool of the cloud service in the browser: urlPrefix followed by the current
// access token. A refused renewal shows "系统登录失败"; a transport failure shows nothing;
// a browser that cannot be opened shows the launcher's message.
QCoro::Task<> jumpToWeb(QString urlPrefix);
