#pragma once

#include "dioutil.h"

#include <QNetworkAccessManager>

// The network access of the program's shared HTTP client. Its finished(QNetworkReply *) comes
// just before the code awaiting that reply resumes, in the same turn of the event loop: once a
// spy on it has counted a reply, that code has run on to its next wait (or its end). Tests wait
// on it where nothing on the screen marks the end of a sequence.
inline QNetworkAccessManager *sharedClientNetwork()
{
    return DioUtil::getInstance()->findChild<QNetworkAccessManager *>();
}
