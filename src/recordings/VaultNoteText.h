#pragma once

#include "store/Meeting.h"
#include "store/Recording.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vimsel {

// The text of a notes-vault note: its file name, its YAML front matter and
// the Markdown bodies of meetings and recordings. Pure; any thread.
class VaultNoteText {
public:
    // The bytes a cleaned title may take: a file name's 255, less the
    // date, the distinct suffix, ".md" and a save's temporary suffix.
    static constexpr qsizetype titleBytes = 255 - 11 - 7 - 3 - 7;

    // The title without control characters, NUL and bidirectional controls
    // (line breaks and tabs made blanks), with \ / : * ? " < > | # ^ [ ]
    // made blanks, trimmed of blanks and tabs, cut to 90 characters and to
    // `titleBytes` bytes of UTF-8.
    static QString cleanTitle(const QString& title);
    // "yyyy-MM-dd <clean title>.md" in local time.
    static QString fileName(const QString& title, const QDateTime& date);
    // The file name with " (" + the id's first four characters + ")" before ".md".
    static QString distinctFileName(const QString& fileName, const QUuid& id);

    // A YAML double-quoted scalar: \ and " escaped, control characters and
    // the characters YAML refuses to read (U+FFFE, U+FFFF) as escapes, lone
    // surrogates as U+FFFD, so the value reads back exactly.
    static QString quoted(const QString& value);
    // The value as it is when it reads back as the same plain YAML string
    // (or is empty), else quoted(): what YAML would read as a null, a
    // boolean, a number or a date is quoted.
    static QString bare(const QString& value);
    // "[" + quoted names joined by ", " + "]".
    static QString quotedList(const QStringList& values);

    // "---", one "key: value" line per key in ascending order, "---", an
    // empty line, "# " + title without control characters and bidirectional
    // controls, an empty line, the body, a line break.
    static QString note(const QString& title, const QMap<QString, QString>& frontMatter, const QString& body);

    // The nine keys of a meeting's note; `video` is the linked recording's
    // media path, empty when there is none.
    static QMap<QString, QString> meetingFrontMatter(const Meeting& meeting, const QString& video);
    static QMap<QString, QString> recordingFrontMatter(const Recording& recording, const QString& video);
    static QString meetingBody(const Meeting& meeting);
    static QString recordingBody(const Recording& recording);
};

} // namespace vimsel
