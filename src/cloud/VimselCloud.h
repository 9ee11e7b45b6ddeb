#pragma once

#include "cloud/CloudContext.h"
#include "cloud/CloudRequest.h"
#include "cloud/CloudService.h"

#include <QDateTime>
#include <QJsonObject>
#include "store/NetworkOnDemand.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace vimsel {

// The client of the account's cloud API: holds the signed-in account, reads
// the token from the keychain, builds every request one way and turns
// unsuccessful replies into CloudFailure.
class VimselCloud final : public CloudService {
    Q_OBJECT
public:
    using Failure = CloudFailure;
    using Account = CloudAccount;

    // A request ready to send: built by prepare().
    using Request = CloudRequest;

    struct RawReply {
        int status = 0;
        QJsonObject reply;
    };

    enum class Authorization { Bearer, None };

    static constexpr const char* fallbackAgentModel = "gpt-6-luna";
    static constexpr const char* deviceIDKey = "cloudDeviceID";

    explicit VimselCloud(CloudContext context, QObject* parent = nullptr);
    ~VimselCloud() override;

    std::optional<QString> storedToken() const override;
    // The keyring answered a read of `name` that the keychain's cache did
    // not yet hold: the stored token may be known only now.
    void keyringAnswered(const QString& name);

    // The API base followed by `path`, with the JSON content type, the
    // family's time-out and, unless told otherwise, the bearer token. Fails
    // with a bad address (status 0) or `signedOut` before anything is sent.
    CloudResult<Request> prepare(QByteArray method, const QString& path, int timeoutSeconds,
                                 const std::optional<QJsonObject>& body,
                                 Authorization authorization = Authorization::Bearer) const;
    // Sends a prepared request and gives the reply object of a 2xx answer;
    // other answers become failures (a 401 outside sign-in signs out).
    QCoro::Task<CloudResult<QJsonObject>> send(Request request);
    // prepare() and send() in one step.
    QCoro::Task<CloudResult<QJsonObject>> call(QByteArray method, QString path, int timeoutSeconds,
                                               std::optional<QJsonObject> body,
                                               Authorization authorization = Authorization::Bearer);
    // Any status with its reply object; a 401 is only a status here.
    QCoro::Task<CloudResult<RawReply>> rawRequest(QByteArray method, QString path,
                                                  std::optional<QJsonObject> body);
    // The failure for an unsuccessful status; a 401 ends the session here.
    CloudFailure failure(int status, const QJsonObject& reply);
    // Brings the dictation engine settings in line with the sign-in state.
    void alignEngines(bool signedIn);
    // The strings under `key`: the first 20, each cut to 120 characters.
    static QStringList stringList(const QString& key, const QJsonObject& reply);

    QCoro::Task<CloudResult<void>> refreshAccount() override;
    QCoro::Task<> signOut() override;
    QCoro::Task<CloudResult<void>> deleteAccount() override;

    QCoro::Task<CloudResult<QString>> complete(CompletionRequest request) override;

    QCoro::Task<CloudResult<QString>> streamTalk(QString path, QJsonObject body, std::function<void()> onSearch,
                                                 DeltaHandler onDelta) override;
    QCoro::Task<CloudResult<QString>> stream(QString path, QJsonObject body, DeltaHandler onDelta) override;
    QCoro::Task<CloudResult<QString>> streamCompletion(CompletionRequest request, DeltaHandler onDelta) override;

    QCoro::Task<CloudResult<QString>> transcribe(QByteArray audio, QString language, QString prompt,
                                                 AudioUpload upload = {}) override;

    std::optional<CloudRequest> speak(const QString& text, double speed) const override;
    // The voice members of a speech request: the account's own voice by
    // name for provider "openai", else a well-formed chosen voice id.
    QJsonObject voiceFields() const;
    // Settings.elevenVoiceID when it is exactly 20 ASCII letters and digits.
    std::optional<QString> chosenElevenVoiceID() const;
    QCoro::Task<std::optional<QString>> checkVoice(QString voiceID) override;
    QCoro::Task<CloudResult<CloudVoiceList>> fetchVoices() override;
    void clearSession() override;
    void fallBackToDefaultVoice() override;

    QCoro::Task<CloudResult<void>> sendDiagnostics(QString kind, QString version,
                                                   QString report) override;
    QCoro::Task<QString> agentModels() override;

    void startBrowserSignIn(bool createAccount) override;
    void cancelBrowserSignIn() override;
    QString accountSite() const override { return m_context.accountSite; }
    QCoro::Task<CloudResult<void>> completeBrowserSignIn(QUrl url) override;
    QString deviceID() override;
    QCoro::Task<CloudResult<std::optional<QString>>> startCodeSignIn(QString email,
                                                                     bool createAccount) override;
    QCoro::Task<CloudResult<void>> verifyCode(QString email, QString code) override;

    QCoro::Task<CloudResult<CloudMemory>> fetchMemory() override;
    QCoro::Task<CloudResult<MemoryPut>> putMemory(CloudMemory memory, qint64 baseVersion) override;

    QCoro::Task<CloudResult<QList<LibrarySkill>>> skills() override;
    QCoro::Task<CloudResult<Skill>> skill(QString slug) override;

    QCoro::Task<CloudResult<QList<ConnectedApp>>> appsCatalog() override;
    QCoro::Task<CloudResult<QList<ConnectedAccount>>> fetchAppAccounts() override;
    QCoro::Task<CloudResult<AppConnection>> connectApp(QString slug, std::optional<QString> alias,
                                                       std::optional<QString> replacing) override;
    QCoro::Task<CloudResult<void>> disconnectApp(QString id) override;
    QCoro::Task<CloudResult<void>> saveAppSettings(bool writes) override;

    // The pending browser sign-in, for the status views and tests.
    bool browserSignInPending() const { return m_browserState.has_value(); }
    const std::optional<QString>& browserState() const { return m_browserState; }

private:
    struct HttpReply {
        int status = 0;
        QByteArray body;
    };

    QCoro::Task<CloudResult<HttpReply>> transmit(Request request);
    // Like prepare(), for the requests that fail with `signedOut` where the
    // address does not parse.
    CloudResult<Request> prepareSignedIn(QByteArray method, const QString& path, int timeoutSeconds,
                                         const std::optional<QJsonObject>& body) const;
    QCoro::Task<CloudResult<QString>> readEvents(QString path, QJsonObject body, std::function<void()> onSearch,
                                                 DeltaHandler onDelta);
    void localSignOut();
    // The failure of a link or a hand-over, under "Couldn't finish signing in: ".
    void storeBrowserFailure(const CloudError& error);
    // No browser took the sign-in page of the attempt with `state`.
    void failBrowserSignIn(const QString& state);
    QCoro::Task<CloudResult<void>> loadAccountAfterSignIn();
    // Stores a sign-in token; fails when the keychain refuses it.
    CloudResult<void> keepToken(const QJsonObject& reply);
    QString deviceName() const;

    CloudContext m_context;
    NetworkOnDemand m_network;
    std::optional<QString> m_browserState;
    std::optional<QString> m_browserVerifier;
    struct ModelCacheEntry {
        QString name;
        QDateTime at;
    };
    std::optional<ModelCacheEntry> m_agentModelCache;
};

} // namespace vimsel
