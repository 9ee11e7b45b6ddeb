#pragma once

#include "cloud/AIError.h"

#include <QNetworkReply>
#include <QString>

namespace vimsel {

// Whether an error means that the network cannot be reached (no
// connection, host not found, refused or lost, a time-out), the case in
// which Talk answers on this computer instead. A cancelled transfer is not
// one. Any other error counts when its sentence speaks of being offline,
// the network, the internet or "could not connect".
bool isNetworkFailure(const AIError& error);
bool isNetworkFailure(QNetworkReply::NetworkError code);
bool isNetworkFailure(const QString& description);

} // namespace vimsel
