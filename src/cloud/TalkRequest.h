#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vimsel {

// One cloud Talk turn as the body of POST /v1/talk.
struct TalkRequest {
    struct Entry {
        QString role;
        QString text;
    };

    static constexpr qsizetype historyLimit = 20;
    static constexpr qsizetype entryCharacters = 8000;
    static constexpr qsizetype profileBlockCharacters = 40000;

    // The prompt profile, e.g. "write" or "talk.sketch".
    QString profile;
    QString question;
    // JPEG bytes; empty when there is no picture.
    QByteArray screenshot;
    QList<Entry> history;
    // The user's profile notes.
    QString profileBlock;
    bool deeper = false;
    bool fast = false;

    // The last 20 history entries, each cut to 8,000 characters; the profile
    // notes cut to 40,000; a budget of 8000 tokens for "talk.sketch", else
    // 2000; web search for every profile but "write" and "talk.sketch".
    QJsonObject body() const;
};

} // namespace vimsel
