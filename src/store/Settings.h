#pragma once

#include "store/AppStyleRule.h"
#include "store/Connector.h"
#include "store/CustomMode.h"
#include "store/DictationEnums.h"
#include "store/Routine.h"
#include "store/Shortcut.h"
#include "store/Skill.h"
#include "store/Snippet.h"
#include "store/VocabEntry.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vimsel {

// The user's whole configuration as one value. Stored in settings.json under
// keys equal to the field names; read field by field, a field that cannot
// be read keeps its default.
struct Settings {
    static constexpr const char* defaultCloudURL = "https://api.vimsel.com";
    // Earlier account API addresses; a stored one is replaced by the default.
    static const QStringList& retiredCloudURLs();
    // The default style rules and modes, built once per process so that two
    // defaults made in one run are equal.
    static const QList<AppStyleRule>& defaultAppStyles();
    static const QList<CustomMode>& defaultCustomModes();
    // What a stored number is kept within on read.
    static constexpr double minSpeechSpeed = 0.5;
    static constexpr double maxSpeechSpeed = 1.5;
    static constexpr qint64 maxVideoRetentionDays = 36'500;
    static constexpr qint64 shortcutDefaultsCurrent = 6;

    TriggerKey triggerKey = TriggerKey::fnControl;
    std::optional<TriggerKey> alternateTriggerKey;
    CleanupEngineKind cleanupEngine = CleanupEngineKind::apple;
    CleanupEngineKind commandEngine = CleanupEngineKind::apple;
    QString localeID = QStringLiteral("en-US");
    QStringList favoriteLocaleIDs{QStringLiteral("en-US")};
    WritingStyle defaultStyle = WritingStyle::casual;
    QList<AppStyleRule> appStyles = defaultAppStyles();
    QList<VocabEntry> vocabulary;
    QList<Snippet> snippets;
    bool playSounds = true;
    bool keepHistory = true;
    bool autoLearnVocabulary = true;
    bool restoreClipboard = true;
    bool smartSpacing = true;
    // Empty: the system default microphone.
    QString microphoneUID;
    bool hasCompletedOnboarding = false;
    TranscriptionEngine transcriptionEngine = TranscriptionEngine::apple;
    // Empty: detect the language.
    QString whisperLanguage;
    bool liveCaptions = true;
    bool duckMedia = true;
    bool whisperMode = false;
    QList<CustomMode> customModes = defaultCustomModes();
    // A mode used in every application; none: chosen by application.
    std::optional<QUuid> forcedModeID;
    bool meetingVideo = false;
    bool autoSummarize = true;
    bool autoDetectMeetings = true;
    bool autoStopMeetings = true;
    bool autoRecordFromExtension = false;
    bool useCalendar = false;
    QString cloudURL = QString::fromLatin1(defaultCloudURL);
    bool obsidianExport = false;
    QString obsidianVaultPath = QStringLiteral("~/Documents/Obsidian/vault");
    QString obsidianFolder = QStringLiteral("Meetings");
    // 0 keeps meeting videos.
    qint64 videoRetentionDays = 0;
    bool recordingReminder = true;
    bool copyRecordingNotice = false;
    QString recordingNoticeText = QStringLiteral("Heads up: I'm recording this call so I can take notes.");
    QList<Shortcut> customShortcuts = Shortcut::defaults();
    bool speakAnswers = true;
    bool quietOnCalls = true;
    bool showCaptions = false;
    QString writingStyle;
    bool previewDrafts = true;
    bool learnWritingStyle = true;
    bool morningBrief = true;
    // "yyyy-MM-dd" of the day the brief last showed.
    QString morningBriefShown;
    bool agentConfirmRisky = true;
    bool handOffSends = false;
    bool daySuggestions = true;
    // "once", "three" or "five".
    QString suggestionCadence = QStringLiteral("three");
    bool morningPaper = true;
    bool meetingCountdown = true;
    SoundLevel soundLevel = SoundLevel::essential;
    // "aurora", "ocean", "mint" or "ember".
    QString inkTheme = QStringLiteral("aurora");
    // "arrow", "caret", "comet", "orb", "pointer" or "ring".
    QString cursorSkin = QStringLiteral("arrow");
    bool shakeToDetach = true;
    bool quietInFocus = true;
    bool onboardingInterviewDone = false;
    bool onboardingMusicMuted = false;
    QString lastSeenVersion;
    QList<Skill> skills;
    // On or off per built-in skill, by its name.
    QMap<QString, bool> builtInSkillState;
    bool memoryEnabled = true;
    double speechSpeed = 1.0;
    bool spokenAgentUpdates = false;
    bool agentCancelWindow = true;
    QList<Routine> routines;
    QList<Connector> connectors;
    // Catalog slugs of applications the user declined to connect.
    QStringList declinedAppOffers;
    bool quickPeek = false;
    bool companionCursor = true;
    QString elevenVoiceID;
    QString vimselVoice = QStringLiteral("alloy");
    bool virtualNotch = true;
    bool refineModels = true;
    // Default-shortcut migrations already applied to `customShortcuts`.
    qint64 shortcutDefaultsVersion = shortcutDefaultsCurrent;

    // `triggerKey`, then `alternateTriggerKey` when set and different.
    QList<TriggerKey> triggerKeys() const;
    // Their titles joined with " or ".
    QString triggerKeysTitle() const;
    // The forced mode when one is set (and enabled), else the first enabled
    // mode that lists the application.
    std::optional<CustomMode> customMode(const std::optional<QString>& bundleID) const;

    // Fails only when `value` is not an object.
    static std::optional<Settings> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Settings&) const = default;
};

} // namespace vimsel
