#include "store/Settings.h"

#include "kit/DesktopApps.h"
#include "store/JsonCoding.h"

#include <algorithm>
#include <type_traits>

namespace vimsel {

namespace {

// How one value type is read from and written to JSON. Records use their
// own fromJson/toJson; a list fails whole when one element does not read.
template <typename T>
struct Codec {
    static std::optional<T> read(const QJsonValue& value) { return T::fromJson(value); }
    static QJsonValue write(const T& value) { return value.toJson(); }
};

template <typename E>
    requires std::is_enum_v<E>
struct Codec<E> {
    static std::optional<E> read(const QJsonValue& value) { return json::readEnum<E>(value); }
    static QJsonValue write(E value) { return rawValue(value); }
};

template <>
struct Codec<bool> {
    static std::optional<bool> read(const QJsonValue& value) { return json::readBool(value); }
    static QJsonValue write(bool value) { return value; }
};

template <>
struct Codec<qint64> {
    static std::optional<qint64> read(const QJsonValue& value) { return json::readInt64(value); }
    static QJsonValue write(qint64 value) { return value; }
};

template <>
struct Codec<double> {
    static std::optional<double> read(const QJsonValue& value) { return json::readDouble(value); }
    static QJsonValue write(double value) { return value; }
};

template <>
struct Codec<QString> {
    static std::optional<QString> read(const QJsonValue& value) { return json::readString(value); }
    static QJsonValue write(const QString& value) { return value; }
};

template <>
struct Codec<QUuid> {
    static std::optional<QUuid> read(const QJsonValue& value) { return json::readUuid(value); }
    static QJsonValue write(const QUuid& value) { return json::uuidText(value); }
};

template <typename T>
struct Codec<QList<T>> {
    static std::optional<QList<T>> read(const QJsonValue& value)
    {
        return json::readArray<T>(value, Codec<T>::read);
    }
    static QJsonValue write(const QList<T>& list) { return json::writeArray(list, Codec<T>::write); }
};

template <>
struct Codec<QMap<QString, bool>> {
    static std::optional<QMap<QString, bool>> read(const QJsonValue& value)
    {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        QMap<QString, bool> out;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!it.value().isBool())
                return std::nullopt;
            out.insert(it.key(), it.value().toBool());
        }
        return out;
    }
    static QJsonValue write(const QMap<QString, bool>& map)
    {
        QJsonObject object;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            object.insert(it.key(), it.value());
        return object;
    }
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// One stored field: how it is read into a Settings value over its current
// (default) content, and how it is written.
struct Field {
    const char* key;
    void (*decode)(Settings& settings, const QJsonObject& object, const char* key);
    void (*encode)(const Settings& settings, QJsonObject& object, const char* key);
};

QJsonValue valueOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key));
}

// A field that keeps its default when missing, null or unreadable; an
// optional one becomes none then and is left out of the object when none.
template <auto Member>
Field field(const char* key)
{
    using T = std::remove_cvref_t<decltype(std::declval<Settings>().*Member)>;
    Field out{key, nullptr, nullptr};
    if constexpr (IsOptional<T>::value) {
        using Inner = typename T::value_type;
        out.decode = [](Settings& settings, const QJsonObject& object, const char* name) {
            settings.*Member = Codec<Inner>::read(valueOf(object, name));
        };
        out.encode = [](const Settings& settings, QJsonObject& object, const char* name) {
            if (const T& value = settings.*Member)
                object.insert(QLatin1String(name), Codec<Inner>::write(*value));
        };
    } else {
        out.decode = [](Settings& settings, const QJsonObject& object, const char* name) {
            if (std::optional<T> value = Codec<T>::read(valueOf(object, name)))
                settings.*Member = std::move(*value);
        };
        out.encode = [](const Settings& settings, QJsonObject& object, const char* name) {
            object.insert(QLatin1String(name), Codec<T>::write(settings.*Member));
        };
    }
    return out;
}

// A field with its own reading rule and the plain writer.
template <auto Member>
Field field(const char* key, void (*decode)(Settings&, const QJsonObject&, const char*))
{
    Field out = field<Member>(key);
    out.decode = decode;
    return out;
}

void decodeCloudURL(Settings& settings, const QJsonObject& object, const char* key)
{
    if (std::optional<QString> url = json::readString(valueOf(object, key)))
        settings.cloudURL = *url;
    qsizetype begin = 0;
    qsizetype end = settings.cloudURL.size();
    const auto trimmed = [](QChar c) { return c == u'/' || c == u' '; };
    while (begin < end && trimmed(settings.cloudURL[begin]))
        ++begin;
    while (end > begin && trimmed(settings.cloudURL[end - 1]))
        --end;
    if (Settings::retiredCloudURLs().contains(settings.cloudURL.mid(begin, end - begin)))
        settings.cloudURL = QString::fromLatin1(Settings::defaultCloudURL);
}

// Element by element: a shortcut that does not read is dropped alone.
void decodeShortcuts(Settings& settings, const QJsonObject& object, const char* key)
{
    const QJsonValue value = valueOf(object, key);
    if (!value.isArray())
        return;
    QList<Shortcut> shortcuts;
    for (const QJsonValue& element : value.toArray()) {
        if (std::optional<Shortcut> shortcut = Shortcut::fromJson(element))
            shortcuts.append(std::move(*shortcut));
    }
    settings.customShortcuts = std::move(shortcuts);
}

// The old "drawingSounds" switch, false meaning no sounds, gives the value
// a readable "soundLevel" then replaces.
void decodeSoundLevel(Settings& settings, const QJsonObject& object, const char* key)
{
    if (json::readBool(object.value(u"drawingSounds")) == std::optional<bool>(false))
        settings.soundLevel = SoundLevel::off;
    if (std::optional<SoundLevel> level = json::readEnum<SoundLevel>(valueOf(object, key)))
        settings.soundLevel = *level;
}

// Settings stored before the counter existed have had no migration yet.
void decodeShortcutDefaultsVersion(Settings& settings, const QJsonObject& object, const char* key)
{
    settings.shortcutDefaultsVersion =
        std::clamp<qint64>(json::readInt64(valueOf(object, key)).value_or(1), 1, Settings::shortcutDefaultsCurrent);
}

void decodeSpeechSpeed(Settings& settings, const QJsonObject& object, const char* key)
{
    const std::optional<double> speed = json::readDouble(valueOf(object, key));
    if (speed)
        settings.speechSpeed = std::clamp(*speed, Settings::minSpeechSpeed, Settings::maxSpeechSpeed);
}

void decodeVideoRetentionDays(Settings& settings, const QJsonObject& object, const char* key)
{
    if (const std::optional<qint64> days = json::readInt64(valueOf(object, key)))
        settings.videoRetentionDays = std::clamp<qint64>(*days, 0, Settings::maxVideoRetentionDays);
}

#define VIMSEL_FIELD(name, ...) field<&Settings::name>(#name __VA_OPT__(, ) __VA_ARGS__)

const QList<Field>& fields()
{
    static const QList<Field> list{
        VIMSEL_FIELD(triggerKey),
        VIMSEL_FIELD(alternateTriggerKey),
        VIMSEL_FIELD(cleanupEngine),
        VIMSEL_FIELD(commandEngine),
        VIMSEL_FIELD(localeID),
        VIMSEL_FIELD(favoriteLocaleIDs),
        VIMSEL_FIELD(defaultStyle),
        VIMSEL_FIELD(appStyles),
        VIMSEL_FIELD(vocabulary),
        VIMSEL_FIELD(snippets),
        VIMSEL_FIELD(playSounds),
        VIMSEL_FIELD(keepHistory),
        VIMSEL_FIELD(autoLearnVocabulary),
        VIMSEL_FIELD(restoreClipboard),
        VIMSEL_FIELD(smartSpacing),
        VIMSEL_FIELD(microphoneUID),
        VIMSEL_FIELD(hasCompletedOnboarding),
        VIMSEL_FIELD(transcriptionEngine),
        VIMSEL_FIELD(whisperLanguage),
        VIMSEL_FIELD(liveCaptions),
        VIMSEL_FIELD(duckMedia),
        VIMSEL_FIELD(whisperMode),
        VIMSEL_FIELD(customModes),
        VIMSEL_FIELD(forcedModeID),
        VIMSEL_FIELD(meetingVideo),
        VIMSEL_FIELD(autoSummarize),
        VIMSEL_FIELD(autoDetectMeetings),
        VIMSEL_FIELD(autoStopMeetings),
        VIMSEL_FIELD(autoRecordFromExtension),
        VIMSEL_FIELD(useCalendar),
        VIMSEL_FIELD(cloudURL, decodeCloudURL),
        VIMSEL_FIELD(obsidianExport),
        VIMSEL_FIELD(obsidianVaultPath),
        VIMSEL_FIELD(obsidianFolder),
        VIMSEL_FIELD(videoRetentionDays, decodeVideoRetentionDays),
        VIMSEL_FIELD(recordingReminder),
        VIMSEL_FIELD(copyRecordingNotice),
        VIMSEL_FIELD(recordingNoticeText),
        VIMSEL_FIELD(customShortcuts, decodeShortcuts),
        VIMSEL_FIELD(speakAnswers),
        VIMSEL_FIELD(quietOnCalls),
        VIMSEL_FIELD(showCaptions),
        VIMSEL_FIELD(writingStyle),
        VIMSEL_FIELD(previewDrafts),
        VIMSEL_FIELD(learnWritingStyle),
        VIMSEL_FIELD(morningBrief),
        VIMSEL_FIELD(morningBriefShown),
        VIMSEL_FIELD(agentConfirmRisky),
        VIMSEL_FIELD(handOffSends),
        VIMSEL_FIELD(daySuggestions),
        VIMSEL_FIELD(suggestionCadence),
        VIMSEL_FIELD(morningPaper),
        VIMSEL_FIELD(meetingCountdown),
        VIMSEL_FIELD(soundLevel, decodeSoundLevel),
        VIMSEL_FIELD(inkTheme),
        VIMSEL_FIELD(cursorSkin),
        VIMSEL_FIELD(shakeToDetach),
        VIMSEL_FIELD(quietInFocus),
        VIMSEL_FIELD(onboardingInterviewDone),
        VIMSEL_FIELD(onboardingMusicMuted),
        VIMSEL_FIELD(lastSeenVersion),
        VIMSEL_FIELD(skills),
        VIMSEL_FIELD(builtInSkillState),
        VIMSEL_FIELD(memoryEnabled),
        VIMSEL_FIELD(speechSpeed, decodeSpeechSpeed),
        VIMSEL_FIELD(spokenAgentUpdates),
        VIMSEL_FIELD(agentCancelWindow),
        VIMSEL_FIELD(routines),
        VIMSEL_FIELD(connectors),
        VIMSEL_FIELD(declinedAppOffers),
        VIMSEL_FIELD(quickPeek),
        VIMSEL_FIELD(companionCursor),
        VIMSEL_FIELD(elevenVoiceID),
        VIMSEL_FIELD(vimselVoice),
        VIMSEL_FIELD(virtualNotch),
        VIMSEL_FIELD(refineModels),
        VIMSEL_FIELD(shortcutDefaultsVersion, decodeShortcutDefaultsVersion),
    };
    return list;
}

#undef VIMSEL_FIELD

} // namespace

const QStringList& Settings::retiredCloudURLs()
{
    static const QStringList urls{QStringLiteral("https://vimsel-api.fly.dev")};
    return urls;
}

const QList<AppStyleRule>& Settings::defaultAppStyles()
{
    // Only apps that run here: the mail rule's id stands for Linux's mail
    // programs and the chat rule's for Slack's Linux ids.
    static const QList<AppStyleRule> rules{
        {QUuid::createUuid(), "com.apple.mail", "Mail", WritingStyle::formal},
        {QUuid::createUuid(), "com.tinyspeck.slackmacgap", "Slack", WritingStyle::casual},
    };
    return rules;
}

const QList<CustomMode>& Settings::defaultCustomModes()
{
    static const QList<CustomMode> modes{
        {QUuid::createUuid(), "Polished email",
         "Write it as a clear, friendly email body. Use short paragraphs. Keep every point the speaker made. "
         "Do not add a subject line.",
         {}, false},
        {QUuid::createUuid(), "Bullet notes", "Turn it into concise bullet points, one idea per bullet.", {}, false},
    };
    return modes;
}

QList<TriggerKey> Settings::triggerKeys() const
{
    if (alternateTriggerKey && *alternateTriggerKey != triggerKey)
        return {triggerKey, *alternateTriggerKey};
    return {triggerKey};
}

QString Settings::triggerKeysTitle() const
{
    // Two triggers worked by the same key are named once.
    QStringList titles;
    for (TriggerKey key : triggerKeys()) {
        if (!titles.contains(title(key)))
            titles.append(title(key));
    }
    return titles.join(QStringLiteral(" or "));
}

std::optional<CustomMode> Settings::customMode(const std::optional<QString>& bundleID) const
{
    if (forcedModeID) {
        for (const CustomMode& mode : customModes) {
            if (mode.id == *forcedModeID && mode.enabled)
                return mode;
        }
        return std::nullopt;
    }
    if (!bundleID)
        return std::nullopt;
    for (const CustomMode& mode : customModes) {
        const bool names = std::any_of(mode.bundleIDs.cbegin(), mode.bundleIDs.cend(),
                                       [&](const QString& id) { return DesktopApps::isApp(*bundleID, id); });
        if (mode.enabled && names)
            return mode;
    }
    return std::nullopt;
}

std::optional<Settings> Settings::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Settings settings;
    for (const Field& entry : fields())
        entry.decode(settings, object, entry.key);
    return settings;
}

QJsonObject Settings::toJson() const
{
    QJsonObject object;
    for (const Field& entry : fields())
        entry.encode(*this, object, entry.key);
    return object;
}

} // namespace vimsel
