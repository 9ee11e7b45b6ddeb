#include "platform/SpeechRecognitionTask.h"

namespace vimsel::platform {

namespace {
void appendWithBlank(QString& text, const QString& piece)
{
    if (piece.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += piece;
}
} // namespace

QString SpeechTaskResult::committedText() const
{
    QString text;
    for (const RecognizedPhrase& phrase : phrases)
        appendWithBlank(text, phrase.text);
    return text;
}

QString SpeechTaskResult::text() const
{
    QString all = committedText();
    appendWithBlank(all, partial);
    return all;
}

QList<RecognizedWord> SpeechTaskResult::words() const
{
    QList<RecognizedWord> all;
    for (const RecognizedPhrase& phrase : phrases)
        all += phrase.words;
    return all;
}

} // namespace vimsel::platform
