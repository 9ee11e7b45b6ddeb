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
    // The title with \ / : * ? " < > | # ^ [ ] made blanks, trimmed of blanks
    // and tabs, cut to 90 characters.
    static QString cleanTitle(const QString& title);
    // "yyyy-MM-dd <clean title>.md" in local time.
    static QString fileName(const QString& title, const QDateTime& date);
    // The file name with " (" + the id's first four characters + ")" before ".md".
    static QString distinctFileName(const QString& fileName, const QUuid& id);

    // A YAML double-quoted scalar: \ and " escaped, control characters as
    // escapes, so the value reads back exactly.
    static QString quoted(const QString& value);
    // The value as it is when it reads back as a plain YAML scalar (or is
    // empty), else quoted().
    static QString bare(const QString& value);
    // "[" + quoted names joined by ", " + "]".
    static QString quotedList(const QStringList& values);

    // "---", one "key: value" line per key in ascending order, "---", an
    // empty line, "# " + title, an empty line, the body, a line break.
    static QString note(const QString& title, const QMap<QString, QString>& frontMatter, const QString& body);

    // The nine keys of a meeting's note; `video` is the linked recording's
    // media path, empty when there is none.
    static QMap<QString, QString> meetingFrontMatter(const Meeting& meeting, const QString& video);
    static QMap<QString, QString> recordingFrontMatter(const Recording& recording, const QString& video);
    static QString meetingBody(const Meeting& meeting);
    static QString recordingBody(const Recording& recording);
};

} // namespace vimsel
