#pragma once

#include "cloud/AudioUpload.h"

#include <QByteArray>
#include <QString>

namespace vimsel {

// The multipart/form-data body of a cloud transcription upload: optional
// "language" and "prompt" text parts, then the audio as "file".
class MultipartForm {
public:
    static constexpr qsizetype promptCharacters = 800;

    // "vimsel-" and a new UUID: 43 characters, new on every call.
    static QString newBoundary();
    static QByteArray contentType(const QString& boundary);

    // Appends one text part; the name and value are written as they are.
    static void appendFormField(const QString& name, const QString& value, QByteArray& body,
                                const QString& boundary);

    // The whole body. An empty language or prompt sends no part for it; the
    // prompt is cut to its first 800 characters.
    static QByteArray transcriptionBody(const QByteArray& audio, const QString& language,
                                        const QString& prompt, const QString& boundary,
                                        const AudioUpload& upload = {});
};

} // namespace vimsel
