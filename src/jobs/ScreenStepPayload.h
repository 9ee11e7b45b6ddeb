#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vimsel {

// What tmp/screen-step.json asks for: one step on the user's screen.
struct ScreenStepPayload {
    static constexpr qsizetype maxFileBytes = 16000;
    static constexpr qsizetype textLimit = 400;

    QString ask;
    QString why;

    // Both keys must be strings; the texts come collapsed and cut to 400
    // characters. None when the file does not decode or the ask is empty.
    static std::optional<ScreenStepPayload> decode(const QByteArray& bytes);
};

// Whether a step sends, pays, deletes, signs in and the like: the standing
// yes never does such a step without asking.
bool isRiskyScreenStep(const QString& ask);

} // namespace vimsel
