// Requests to the update server: https only, with Qt's certificate and host
// checks as they are, trusting the system's authorities and those of the
// "UpdateCaFile" setting. Replies are held to the size they may have and given
// up when the server stops sending.
#pragma once

#include "update/core/updatesettings.h"

#include <QNetworkRequest>

class QNetworkReply;

// The request for one server file, or one with an empty URL and the user
// message in *error when the settings do not allow it.
QNetworkRequest updateRequest(const UpdateSettings &settings, const char *path, QString *error);

// Aborts `reply` as soon as it announces or brings more than `limit` bytes,
// and collects its certificate errors for the error text.
void watchReply(QNetworkReply *reply, qint64 limit);

// The body of a finished watched reply. False when it failed or holds more
// than its limit, with the user text in *error: too large, no answer in time,
// an untrusted certificate, or the network's own text.
bool takeReply(QNetworkReply *reply, QByteArray *bytes, QString *error);

// Our text of a failed transfer: the HTTP status when the server answered
// with one (>= 400), otherwise the QNetworkReply::NetworkError code; path names
// the server file.
QString networkErrorText(int error, int httpStatus, const QString &path);

// Milliseconds without any data after which a request is given up (30 s);
// tests shorten it.
int updateStallTimeout();
void setUpdateStallTimeout(int ms);
