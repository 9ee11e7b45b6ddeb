#pragma once

#include "kit/surface/SettingsNavigation.h"
#include "speech/AudioDevice.h"
#include "store/DictationEnums.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class Store;

namespace platform {
class AudioDeviceService;
}

// The General page: the microphone, the on-device language and its model
// check, the dictation keys, the engines, and the switches of a take and of
// the app. Every control writes its settings field at once (one
// setSettings per edit); launching at login is the autostart entry. Main
// thread; made afresh on every visit.
class GeneralPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QVariantList microphoneOptions READ microphoneOptions NOTIFY changed)
    Q_PROPERTY(QString microphoneUID READ microphoneUID NOTIFY changed)
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(QString localeID READ localeID NOTIFY changed)
    Q_PROPERTY(QString languageStatus READ languageStatus NOTIFY changed)
    Q_PROPERTY(QString languageDetail READ languageDetail NOTIFY changed)
    Q_PROPERTY(bool languageWarning READ languageWarning NOTIFY changed)
    Q_PROPERTY(bool languageReady READ languageReady NOTIFY changed)
    Q_PROPERTY(QVariantList keyLine READ keyLine NOTIFY changed)
    Q_PROPERTY(QVariantList commandKeyLine READ commandKeyLine NOTIFY changed)
    Q_PROPERTY(QString transcriptionEngine READ transcriptionEngine NOTIFY changed)
    Q_PROPERTY(QVariantList engineOptions READ engineOptions CONSTANT)
    Q_PROPERTY(QString engineDetail READ engineDetail NOTIFY changed)
    Q_PROPERTY(bool spokenLanguageShown READ spokenLanguageShown NOTIFY changed)
    Q_PROPERTY(QVariantList spokenLanguageOptions READ spokenLanguageOptions CONSTANT)
    Q_PROPERTY(QString whisperLanguage READ whisperLanguage NOTIFY changed)
    Q_PROPERTY(QVariantList cleanupOptions READ cleanupOptions CONSTANT)
    Q_PROPERTY(QVariantList commandOptions READ commandOptions CONSTANT)
    Q_PROPERTY(QString cleanupEngine READ cleanupEngine NOTIFY changed)
    Q_PROPERTY(QString commandEngine READ commandEngine NOTIFY changed)
    Q_PROPERTY(QString cleanupDetail READ cleanupDetail NOTIFY changed)
    // By field name: liveCaptions, duckMedia, whisperMode, playSounds,
    // smartSpacing, restoreClipboard, keepHistory.
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY changed)
    Q_PROPERTY(bool loginFailed READ loginFailed NOTIFY changed)

public:
    static constexpr const char* downloading = "Downloading speech model\u2026";
    static constexpr const char* ready = "Ready";

    struct Inputs {
        Store* store = nullptr;
        // Watched for plugged and unplugged microphones; none: read on show.
        platform::AudioDeviceService* audio = nullptr;
        std::function<QList<AudioDevice>()> microphones = [] { return AudioDevice::inputDevices(); };
        // The languages the on-device transcriber can use.
        std::function<QCoro::Task<QStringList>()> languages;
        // Readies a language; the error's text, empty when it is ready.
        std::function<QCoro::Task<QString>(QString)> prepare;
        QList<CleanupEngineKind> engines = availableCleanupEngines(false);
        // The autostart entry and the text written there.
        QString autostartPath;
        QString autostartContents;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        QLocale locale = QLocale::system();
    };

    explicit GeneralPageModel(Inputs inputs, QObject* parent = nullptr);
    ~GeneralPageModel() override;

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/GeneralPage.qml")); }

    QVariantList microphoneOptions() const;
    QString microphoneUID() const;
    // Each {value, title}: the on-device languages by name, or the stored
    // one alone until they are known.
    QVariantList languageOptions() const;
    QString localeID() const;
    QString languageStatus() const { return m_languageStatus; }
    QString languageDetail() const;
    bool languageWarning() const;
    bool languageReady() const { return m_languageStatus == QLatin1String(ready); }
    QVariantList keyLine() const;
    QVariantList commandKeyLine() const;
    QString transcriptionEngine() const;
    QVariantList engineOptions() const;
    QString engineDetail() const;
    bool spokenLanguageShown() const;
    QVariantList spokenLanguageOptions() const;
    QString whisperLanguage() const;
    QVariantList cleanupOptions() const;
    QVariantList commandOptions() const;
    QString cleanupEngine() const;
    QString commandEngine() const;
    QString cleanupDetail() const;
    QVariantMap switches() const;
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool loginFailed() const { return m_loginFailed; }

    // Reads the microphones again (the group coming on screen).
    Q_INVOKABLE void refreshMicrophones();
    Q_INVOKABLE void setMicrophone(const QString& uid);
    // Stores the language, adds it to the favourites and checks its model.
    Q_INVOKABLE void setLocale(const QString& localeID);
    Q_INVOKABLE void retryLanguage();
    Q_INVOKABLE void setTranscriptionEngine(const QString& engine);
    Q_INVOKABLE void setWhisperLanguage(const QString& code);
    Q_INVOKABLE void setCleanupEngine(const QString& engine);
    Q_INVOKABLE void setCommandEngine(const QString& engine);
    Q_INVOKABLE void setSwitch(const QString& name, bool on);
    Q_INVOKABLE void setLaunchAtLogin(bool on);
    Q_INVOKABLE void openShortcuts();

Q_SIGNALS:
    void changed();

private:
    void check(const QString& localeID);
    static QCoro::Task<> runCheck(QPointer<GeneralPageModel> self, std::function<QCoro::Task<QString>(QString)> prepare,
                                  QString localeID, int generation);
    static QCoro::Task<> loadLanguages(QPointer<GeneralPageModel> self,
                                       std::function<QCoro::Task<QStringList>()> languages);

    Inputs m_in;
    QList<AudioDevice> m_microphones;
    QStringList m_locales;
    QString m_languageStatus;
    int m_generation = 0;
    bool m_launchAtLogin = false;
    bool m_loginFailed = false;
    int m_watch = 0;
};

} // namespace vimsel
