#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// The spoken commands a Talk hold (or a hands-free utterance) may start
// with. Pure: it only reads the words.
class TalkCommandGrammar {
public:
    struct Command {
        enum class Kind { agent, backgroundJob, freshStart, remember, draftReply, question };
        Kind kind = Kind::question;
        QString text;             // the agent task, the job brief or the note
        QString title;            // the job title
        bool withScreenMaterial = false; // the job also gets the screen material
    };

    struct GuideCommand {
        enum class Kind { saveLesson, stop, continued, doIt, skipped, back, stuck };
        Kind kind;
        std::optional<QString> lessonName; // saveLesson: the name that followed, when any
    };

    // The first of the agent, job, fresh-start, remember and draft tests
    // that matches, else `question`.
    static Command parse(const QString& words);

    // A command for the running guide; none when the words are not one.
    // A finished guide only knows save and stop.
    static std::optional<GuideCommand> guideCommand(const QString& words, bool guideFinished);

    // The job title: the first five words, each capitalised.
    static QString jobTitle(const QString& brief);
};

} // namespace vimsel
