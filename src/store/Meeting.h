#pragma once

#include "store/MeetingSegment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vimsel {

// A stored meeting. The store needs only `id`; the other typed fields are
// those the AI tasks read, taken from the stored object when they decode and
// left at their defaults otherwise. Every key of the stored object is kept
// in `json`; a typed field is written over its key only once it no longer
// holds what was read (or, for a meeting made here, its default).
struct Meeting {
    QUuid id;
    QDateTime date;
    QString title;
    QList<MeetingSegment> segments;
    // The meeting's notes; none until they are written.
    std::optional<QString> summary;
    // The object as stored.
    QJsonObject json;

    // Fails unless the value is an object with an "id" in UUID form.
    static std::optional<Meeting> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Meeting& other) const;

private:
    struct Typed {
        QDateTime date;
        QString title;
        QList<MeetingSegment> segments;
        std::optional<QString> summary;
    };
    static Typed readTyped(const QJsonObject& object);

    // The typed fields as read.
    Typed m_read;
};

} // namespace vimsel
