#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace vimsel {

// One natural voice the account offers.
struct CloudVoice {
    QString id;          // non-empty, at most 40 characters
    QString name;        // non-empty, at most 40 characters
    QString description; // at most 90 characters
    // A sample of the voice; https only.
    std::optional<QUrl> previewURL;

    // One entry of the voice list, or none when it has no usable id or name.
    static std::optional<CloudVoice> fromJson(const QJsonObject& object);
    // Every word's first letter upper case, the rest lower case; words are
    // separated by white space.
    static QString capitalized(const QString& text);

    bool operator==(const CloudVoice&) const = default;
};

// The voices of GET /v1/voices, the service's default first.
struct CloudVoiceList {
    static constexpr qsizetype maxVoices = 8;

    QList<CloudVoice> voices;
    // Empty when the service names none.
    QString defaultID;

    static CloudVoiceList fromReply(const QJsonObject& reply);

    bool operator==(const CloudVoiceList&) const = default;
};

} // namespace vimsel
