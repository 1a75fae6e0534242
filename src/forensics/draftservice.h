#pragma once

#include "draftrecords.h"

#include <httpreply.h>

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class DioUtil;

// Calls to the on-premises audit platform. host is the platform's base address exactly as
// the user entered it; the endpoint path is appended to it as it stands.

// host + endpoint.
QUrl platformUrl(const QString &host, const QString &endpoint);
// host + endpoint + "?username=" + user + "&password=" + password, each value percent-encoded.
// The platform takes its account in the query of GET requests; such a URL carries the
// password, so it is handed to the HTTP client only and never shown or logged.
QUrl accountUrl(const QString &host, const QString &endpoint, const QString &user, const QString &password);

// True only when the platform confirms the account ("msg": "login success"); every failure
// gives false. Shows the loading overlay while it runs.
QCoro::Task<bool> draftLogin(QString host, QString user, QString password,
                             DioUtil *dio = nullptr);

struct FactResult {
    std::optional<HttpReply> reply;     // the platform's reply when the upload was accepted
    QString error;                      // otherwise the failure's text
    std::optional<HttpError> transport; // and the transport's error, when the request itself failed
    bool ok() const { return reply.has_value(); }
};

// Sends a statement of fact with new evidence images for one working paper. The files are
// opened before anything is shown or sent, then streamed from disk; the overlay lists the
// upload as uploadName (the working paper's name) with its progress and "取消".
QCoro::Task<FactResult> putFact(QString host, QString user, QString password, QString draftid,
                                QString factstatement, QList<NewImageItem> items, QString uploadName,
                                DioUtil *dio = nullptr);
