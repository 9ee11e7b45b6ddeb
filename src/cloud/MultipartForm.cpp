/*
 * Writes the form as raw bytes, part by part, and gives the header value that goes with it. One
 * boundary has to be passed to both contentType() and transcriptionBody(), because the receiver
 * splits the body at the mark the header names.
 */
#include "cloud/MultipartForm.h"

#include "kit/Graphemes.h"

#include <QUuid>

namespace vimsel {

QString MultipartForm::newBoundary()
{
    return QStringLiteral("vimsel-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray MultipartForm::contentType(const QString& boundary)
{
    return QByteArrayLiteral("multipart/form-data; boundary=") + boundary.toUtf8();
}

void MultipartForm::appendFormField(const QString& name, const QString& value, QByteArray& body,
                                    const QString& boundary)
{
    body += "--";
    body += boundary.toUtf8();
    body += "\r\nContent-Disposition: form-data; name=\"";
    body += name.toUtf8();
    body += "\"\r\n\r\n";
    body += value.toUtf8();
    body += "\r\n";
}

QByteArray MultipartForm::transcriptionBody(const QByteArray& audio, const QString& language,
                                            const QString& prompt, const QString& boundary,
                                            const AudioUpload& upload)
{
    const QByteArray mark = boundary.toUtf8();
    QByteArray body;
    // One UTF-16 unit takes at most three bytes in UTF-8, so the prompt is covered at its longest
    // and the audio can be appended without growing the buffer in the usual case.
    body.reserve(audio.size() + 512 + prompt.size() * 3);
    if (!language.isEmpty())
        appendFormField(QStringLiteral("language"), language, body, boundary);
    if (!prompt.isEmpty())
        appendFormField(QStringLiteral("prompt"), Graphemes::left(prompt, promptCharacters), body, boundary);
    body += "--";
    body += mark;
    body += "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + upload.name.toUtf8()
        + "\"\r\nContent-Type: " + upload.type.toUtf8() + "\r\n\r\n";
    body += audio;
    // The line break belongs to the delimiter, not to the audio, and the "--" after the mark
    // closes the form.
    body += "\r\n--";
    body += mark;
    body += "--\r\n";
    return body;
}

} // namespace vimsel
