// Requests to the update server: https only, with Qt's certificate and host
// checks as they are, trusting the system's authorities and those of the
// "UpdateCaFile" setting.
#pragma once

#include "update/core/updatesettings.h"

#include <QNetworkRequest>

// The request for one server file, or one with an empty URL and the user
// message in *error when the settings do not allow it.
QNetworkRequest updateRequest(const UpdateSettings &settings, const char *path, QString *error);
