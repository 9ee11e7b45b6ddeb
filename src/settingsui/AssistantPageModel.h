#pragma once

#include "kit/surface/SettingsNavigation.h"
#include "settingsui/AssistantOptions.h"
#include "settingsui/MemoryNotes.h"
#include "settingsui/VoiceIdEntry.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vimsel {

class CloudService;
class Memory;
class Preferences;
class Store;

// The Assistant page: who answers, the voice, and the memory notes. Every
// switch writes its settings field at once (one setSettings per edit).
// Made afresh on every visit, which reloads the notes and the voice draft.
class AssistantPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // "signedOut", "builtIn" (the built-in voices) or "natural".
    Q_PROPERTY(QString voiceChooser READ voiceChooser NOTIFY changed)
    Q_PROPERTY(QVariantList builtInVoices READ builtInVoices CONSTANT)
    Q_PROPERTY(QString vimselVoice READ vimselVoice WRITE setVimselVoice NOTIFY changed)
    Q_PROPERTY(double speechSpeed READ speechSpeed WRITE setSpeechSpeed NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY changed)
    // The switches by name: speakAnswers, showCaptions, quietOnCalls,
    // quietInFocus, memoryEnabled and the key captionsAtBottom.
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
    Q_PROPERTY(vimsel::VoiceIdEntry* voiceId READ voiceId CONSTANT)
    Q_PROPERTY(vimsel::MemoryNotes* notes READ notes CONSTANT)
    Q_PROPERTY(vimsel::AssistantOptions* options READ options CONSTANT)
    Q_PROPERTY(QUrl voicePicker READ voicePicker CONSTANT)

public:
    struct Inputs {
        Store* store = nullptr;
        Preferences* preferences = nullptr;
        CloudService* cloud = nullptr;
        Memory* memory = nullptr;
        // Shows a settings page (the Account page for "Sign in").
        std::function<void(SettingsNavigation::Tab)> showSettings;
        // Asks once for leave to read the Focus state, where that is asked.
        std::function<void()> requestFocusAuthorization;
        // Plays the chosen voice's sample; empty until the voice samples exist.
        std::function<void()> previewVoice;
        // The natural-voice picker's view; empty until the picker exists.
        QUrl voicePicker;
        // The look, day, drafts and agent groups' hooks (store and
        // preferences are the page's).
        AssistantOptions::Inputs options;
    };

    explicit AssistantPageModel(Inputs inputs, QObject* parent = nullptr);
    ~AssistantPageModel() override;

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/AssistantPage.qml")); }

    bool signedIn() const;
    QString voiceChooser() const;
    static QVariantList builtInVoices();
    QString vimselVoice() const;
    void setVimselVoice(const QString& voice);
    double speechSpeed() const;
    void setSpeechSpeed(double speed);
    // "1.0×"
    QString speedText() const;
    bool canPreview() const;
    // Whether voice samples are wired.
    bool previewsVoices() const { return bool(m_in.previewVoice); }
    QVariantMap switches() const;
    VoiceIdEntry* voiceId() const { return m_voiceId.get(); }
    MemoryNotes* notes() const { return m_notes.get(); }
    AssistantOptions* options() const { return m_options.get(); }
    QUrl voicePicker() const { return m_in.voicePicker; }

    Q_INVOKABLE void setSwitch(const QString& name, bool on);
    Q_INVOKABLE void openAccount();
    Q_INVOKABLE void preview();

Q_SIGNALS:
    void changed();

private:
    Inputs m_in;
    QPointer<CloudService> m_cloud;
    std::unique_ptr<VoiceIdEntry> m_voiceId;
    std::unique_ptr<MemoryNotes> m_notes;
    std::unique_ptr<AssistantOptions> m_options;
};

} // namespace vimsel
