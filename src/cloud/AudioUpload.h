#pragma once

#include <QString>

namespace vimsel {

// How uploaded audio is named in the transcription form. The name and type
// are ours, never a user's file name.
struct AudioUpload {
    QString name = QStringLiteral("audio.wav");
    QString type = QStringLiteral("audio/wav");
};

} // namespace vimsel
