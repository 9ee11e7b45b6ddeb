#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// One deletion of the Meetings tab, kept while its undo bar shows: the
// records as they were, where the video went in the trash, and the
// thumbnail's bytes.
struct DeletedMeeting {
    QUuid id;
    Meeting meeting;
    std::optional<Recording> recording;
    std::optional<QString> trashedVideo;
    std::optional<QByteArray> thumbnail;
};

} // namespace vimsel
