#pragma once

#include "cloud/AudioUpload.h"
#include "cloud/CloudAccount.h"
#include "cloud/CloudMemory.h"
#include "cloud/CloudRequest.h"
#include "cloud/CloudResult.h"
#include "cloud/CloudVoice.h"
#include "cloud/CompletionRequest.h"
#include "cloud/ConnectedAccount.h"
#include "cloud/ConnectedApp.h"
#include "cloud/LibrarySkill.h"
#include "store/Skill.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

// The account's cloud API as the rest of the system sees it: the account
// and sign-in state the views show, and one operation per request family.
// VimselCloud is the real client; tests of other areas may use FakeCloud.
// Main thread only; results arrive on the main thread.
class CloudService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY accountChanged)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountChanged)
    Q_PROPERTY(QString browserSignIn READ browserSignIn NOTIFY browserSignInChanged)
    Q_PROPERTY(QString signInPrefill READ signInPrefillText NOTIFY signInPrefillChanged)

public:
    // Gets each piece of a streamed answer as it arrives.
    using DeltaHandler = std::function<void(const QString&)>;

    explicit CloudService(QObject* parent = nullptr);

    // The signed-in account as last read from the server.
    const std::optional<CloudAccount>& account() const { return m_account; }
    bool hasAccount() const { return m_account.has_value(); }
    QString accountEmail() const { return m_account ? m_account->email : QString(); }
    // The status line of a browser sign-in; empty when idle.
    const QString& browserSignIn() const { return m_browserSignIn; }
    // An address handed in by a link, for the code sign-in form.
    const std::optional<QString>& signInPrefill() const { return m_signInPrefill; }
    QString signInPrefillText() const { return m_signInPrefill.value_or(QString()); }

    // The stored account token, when there is a non-empty one.
    virtual std::optional<QString> storedToken() const = 0;
    // Whether cloud AI, and cloud agent work, may be offered. Never waits.
    bool canUseAI() const { return storedToken().has_value(); }
    bool canUseAgent() const { return storedToken().has_value(); }

    // Account
    virtual QCoro::Task<CloudResult<void>> refreshAccount() = 0;
    // Ends the session on the server when it can, always on this machine.
    virtual QCoro::Task<> signOut() = 0;
    virtual QCoro::Task<CloudResult<void>> deleteAccount() = 0;

    // The agent reported a failure: the account is refreshed in the
    // background, nothing waits for it.
    void noteAgentFailure(const QString& message);

    // AI completion: the whole answer text.
    virtual QCoro::Task<CloudResult<QString>> complete(CompletionRequest request) = 0;

    // Streamed replies: each piece goes to `onDelta` as it arrives; the
    // result is the whole answer. streamTalk also reports web searches.
    virtual QCoro::Task<CloudResult<QString>> streamTalk(QString path, QJsonObject body,
                                                         std::function<void()> onSearch,
                                                         DeltaHandler onDelta) = 0;
    virtual QCoro::Task<CloudResult<QString>> stream(QString path, QJsonObject body, DeltaHandler onDelta) = 0;
    // A completion streamed from /v1/ai/stream (no effort, no task id); where
    // that answers 404, the one-shot completion, handed on as one piece.
    virtual QCoro::Task<CloudResult<QString>> streamCompletion(CompletionRequest request,
                                                               DeltaHandler onDelta) = 0;

    // Cloud transcription of a whole audio file (WAV unless `upload` says
    // otherwise): the trimmed text.
    virtual QCoro::Task<CloudResult<QString>> transcribe(QByteArray audio, QString language, QString prompt,
                                                         AudioUpload upload = {}) = 0;

    // Natural voices
    // The speech request for one line (the player sends it and reads the
    // MP3 stream); none when signed out or the address is unusable.
    virtual std::optional<CloudRequest> speak(const QString& text, double speed) const = 0;
    // No value when the voice works, else the sentence for the user.
    virtual QCoro::Task<std::optional<QString>> checkVoice(QString voiceID) = 0;
    virtual QCoro::Task<CloudResult<CloudVoiceList>> fetchVoices() = 0;
    // Forgets the sign-in here, as a refused token does.
    virtual void clearSession() = 0;
    // The chosen voice is not available: use the service's default.
    virtual void fallBackToDefaultVoice() = 0;

    // Diagnostics and agent models
    virtual QCoro::Task<CloudResult<void>> sendDiagnostics(QString kind, QString version,
                                                           QString report) = 0;
    // The agent model slug; a fixed fallback whenever the answer is unusable.
    virtual QCoro::Task<QString> agentModels() = 0;

    // Sign-in
    virtual void startBrowserSignIn(bool createAccount) = 0;
    // Drops the browser sign-in under way: its line, and here its state, so
    // a late link for it is refused.
    virtual void cancelBrowserSignIn() { setBrowserSignIn(QString()); }
    virtual QCoro::Task<CloudResult<void>> completeBrowserSignIn(QUrl url) = 0;
    QCoro::Task<CloudResult<void>> finishBrowserSignIn(QUrl url) { return completeBrowserSignIn(std::move(url)); }
    // Publishes a trimmed address with an "@" of at most 254 characters.
    void prefillSignIn(const QString& email);
    // The code form took the address.
    void clearSignInPrefill();
    // The account web site of browser sign-in; empty when there is none.
    virtual QString accountSite() const { return QString(); }
    virtual QString deviceID() = 0;
    // The code when the server hands it back (a development server).
    virtual QCoro::Task<CloudResult<std::optional<QString>>> startCodeSignIn(QString email,
                                                                             bool createAccount) = 0;
    virtual QCoro::Task<CloudResult<void>> verifyCode(QString email, QString code) = 0;

    // Assistant memory
    virtual QCoro::Task<CloudResult<CloudMemory>> fetchMemory() = 0;
    virtual QCoro::Task<CloudResult<MemoryPut>> putMemory(CloudMemory memory, qint64 baseVersion) = 0;

    // Skills library
    virtual QCoro::Task<CloudResult<QList<LibrarySkill>>> skills() = 0;
    // One library entry in full, as a new skill of the user's.
    virtual QCoro::Task<CloudResult<Skill>> skill(QString slug) = 0;

    // Connected apps
    virtual QCoro::Task<CloudResult<QList<ConnectedApp>>> appsCatalog() = 0;
    virtual QCoro::Task<CloudResult<QList<ConnectedAccount>>> fetchAppAccounts() = 0;
    virtual QCoro::Task<CloudResult<AppConnection>> connectApp(QString slug, std::optional<QString> alias,
                                                               std::optional<QString> replacing) = 0;
    virtual QCoro::Task<CloudResult<void>> disconnectApp(QString id) = 0;
    virtual QCoro::Task<CloudResult<void>> saveAppSettings(bool writes) = 0;

Q_SIGNALS:
    void accountChanged();
    void browserSignInChanged();
    void signInPrefillChanged();
    // The stored account token was written or removed here, or first read
    // from the keyring.
    void tokenChanged();

protected:
    void setAccount(std::optional<CloudAccount> account);
    void setBrowserSignIn(const QString& text);

private:
    std::optional<CloudAccount> m_account;
    QString m_browserSignIn;
    std::optional<QString> m_signInPrefill;
};

} // namespace vimsel
