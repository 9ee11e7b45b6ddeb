#pragma once

#include "cloud/CloudService.h"

#include <functional>
#include <tuple>

namespace vimsel::test {

// One scripted operation of FakeCloud: records each call's arguments and
// answers with the scripted function, or with the fallback when none is set.
template <typename Result, typename... Args>
class FakeOperation {
public:
    explicit FakeOperation(Result fallback) : m_fallback(std::move(fallback)) {}

    void answer(std::function<Result(const Args&...)> answer) { m_answer = std::move(answer); }
    void answerWith(Result result)
    {
        m_answer = [result](const Args&...) { return result; };
    }

    const QList<std::tuple<Args...>>& calls() const { return m_calls; }
    qsizetype count() const { return m_calls.size(); }

    Result operator()(const Args&... args)
    {
        m_calls.append(std::tuple<Args...>(args...));
        return m_answer ? m_answer(args...) : m_fallback;
    }

private:
    Result m_fallback;
    std::function<Result(const Args&...)> m_answer;
    QList<std::tuple<Args...>> m_calls;
};

// A CloudService for tests of other areas: nothing goes over the network.
// Every request answers `signedOut` unless scripted; `token` decides the
// sign-in checks. Set state through the public setters.
class FakeCloud : public CloudService {
public:
    using CloudService::CloudService;
    using CloudService::setAccount;
    using CloudService::setBrowserSignIn;

    std::optional<QString> token;
    QString device = QStringLiteral("0123456789abcdef0123456789abcdef");

    FakeOperation<CloudResult<void>> onRefreshAccount{CloudFailure::signedOut()};
    FakeOperation<CloudResult<void>> onDeleteAccount{CloudFailure::signedOut()};
    qsizetype signOuts = 0;
    FakeOperation<CloudResult<QString>, CompletionRequest> onComplete{CloudFailure::signedOut()};
    FakeOperation<CloudResult<QString>, QString, QJsonObject> onStreamTalk{CloudFailure::signedOut()};
    FakeOperation<CloudResult<QString>, QString, QJsonObject> onStream{CloudFailure::signedOut()};
    FakeOperation<CloudResult<QString>, CompletionRequest> onStreamCompletion{CloudFailure::signedOut()};
    // Pieces handed to the streams' callbacks before they answer.
    QStringList streamPieces;
    FakeOperation<CloudResult<QString>, QByteArray, QString, QString> onTranscribe{CloudFailure::signedOut()};
    AudioUpload lastUpload;
    FakeOperation<std::optional<CloudRequest>, QString, double> onSpeak{std::nullopt};
    FakeOperation<std::optional<QString>, QString> onCheckVoice{QStringLiteral("Sign in to Vimsel first.")};
    FakeOperation<CloudResult<CloudVoiceList>> onFetchVoices{CloudFailure::signedOut()};
    qsizetype sessionClears = 0;
    qsizetype voiceFallbacks = 0;
    FakeOperation<CloudResult<void>, QString, QString, QString> onSendDiagnostics{CloudFailure::signedOut()};
    FakeOperation<QString> onAgentModels{QStringLiteral("gpt-6-luna")};
    QList<bool> browserSignInStarts;
    FakeOperation<CloudResult<void>, QUrl> onCompleteBrowserSignIn{CloudFailure::signedOut()};
    FakeOperation<CloudResult<std::optional<QString>>, QString, bool> onStartCodeSignIn{CloudFailure::signedOut()};
    FakeOperation<CloudResult<void>, QString, QString> onVerifyCode{CloudFailure::signedOut()};
    FakeOperation<CloudResult<CloudMemory>> onFetchMemory{CloudFailure::signedOut()};
    FakeOperation<CloudResult<MemoryPut>, CloudMemory, qint64> onPutMemory{CloudFailure::signedOut()};
    FakeOperation<CloudResult<QList<LibrarySkill>>> onSkills{CloudFailure::signedOut()};
    FakeOperation<CloudResult<Skill>, QString> onSkill{CloudFailure::signedOut()};
    FakeOperation<CloudResult<QList<ConnectedApp>>> onAppsCatalog{CloudFailure::signedOut()};
    FakeOperation<CloudResult<QList<ConnectedAccount>>> onFetchAppAccounts{CloudFailure::signedOut()};
    FakeOperation<CloudResult<AppConnection>, QString, std::optional<QString>, std::optional<QString>> onConnectApp{
        CloudFailure::signedOut()};
    FakeOperation<CloudResult<void>, QString> onDisconnectApp{CloudFailure::signedOut()};
    FakeOperation<CloudResult<void>, bool> onSaveAppSettings{CloudFailure::signedOut()};

    std::optional<QString> storedToken() const override
    {
        return token && !token->isEmpty() ? token : std::nullopt;
    }

    QCoro::Task<CloudResult<void>> refreshAccount() override { co_return onRefreshAccount(); }
    // Like the real client: the session always ends here.
    QCoro::Task<> signOut() override
    {
        ++signOuts;
        token.reset();
        setAccount(std::nullopt);
        co_return;
    }
    QCoro::Task<CloudResult<void>> deleteAccount() override { co_return onDeleteAccount(); }
    QCoro::Task<CloudResult<QString>> complete(CompletionRequest request) override
    {
        co_return onComplete(request);
    }
    QCoro::Task<CloudResult<QString>> streamTalk(QString path, QJsonObject body, std::function<void()> onSearch,
                                                 DeltaHandler onDelta) override
    {
        (void)onSearch;
        for (const QString& piece : std::as_const(streamPieces))
            onDelta(piece);
        co_return onStreamTalk(path, body);
    }
    QCoro::Task<CloudResult<QString>> stream(QString path, QJsonObject body, DeltaHandler onDelta) override
    {
        for (const QString& piece : std::as_const(streamPieces))
            onDelta(piece);
        co_return onStream(path, body);
    }
    QCoro::Task<CloudResult<QString>> streamCompletion(CompletionRequest request, DeltaHandler onDelta) override
    {
        for (const QString& piece : std::as_const(streamPieces))
            onDelta(piece);
        co_return onStreamCompletion(request);
    }
    QCoro::Task<CloudResult<QString>> transcribe(QByteArray wav, QString language, QString prompt,
                                                 AudioUpload upload = {}) override
    {
        lastUpload = upload;
        co_return onTranscribe(wav, language, prompt);
    }
    std::optional<CloudRequest> speak(const QString& text, double speed) const override
    {
        return const_cast<FakeCloud*>(this)->onSpeak(text, speed);
    }
    QCoro::Task<std::optional<QString>> checkVoice(QString voiceID) override { co_return onCheckVoice(voiceID); }
    QCoro::Task<CloudResult<CloudVoiceList>> fetchVoices() override { co_return onFetchVoices(); }
    void clearSession() override
    {
        ++sessionClears;
        token.reset();
        setAccount(std::nullopt);
    }
    void fallBackToDefaultVoice() override { ++voiceFallbacks; }
    QCoro::Task<CloudResult<void>> sendDiagnostics(QString kind, QString version, QString report) override
    {
        co_return onSendDiagnostics(kind, version, report);
    }
    QCoro::Task<QString> agentModels() override { co_return onAgentModels(); }
    void startBrowserSignIn(bool createAccount) override { browserSignInStarts.append(createAccount); }
    QCoro::Task<CloudResult<void>> completeBrowserSignIn(QUrl url) override
    {
        co_return onCompleteBrowserSignIn(url);
    }
    QString deviceID() override { return device; }
    QCoro::Task<CloudResult<std::optional<QString>>> startCodeSignIn(QString email, bool createAccount) override
    {
        co_return onStartCodeSignIn(email, createAccount);
    }
    QCoro::Task<CloudResult<void>> verifyCode(QString email, QString code) override
    {
        co_return onVerifyCode(email, code);
    }
    QCoro::Task<CloudResult<CloudMemory>> fetchMemory() override { co_return onFetchMemory(); }
    QCoro::Task<CloudResult<MemoryPut>> putMemory(CloudMemory memory, qint64 baseVersion) override
    {
        co_return onPutMemory(memory, baseVersion);
    }
    QCoro::Task<CloudResult<QList<LibrarySkill>>> skills() override { co_return onSkills(); }
    QCoro::Task<CloudResult<Skill>> skill(QString slug) override { co_return onSkill(slug); }
    QCoro::Task<CloudResult<QList<ConnectedApp>>> appsCatalog() override { co_return onAppsCatalog(); }
    QCoro::Task<CloudResult<QList<ConnectedAccount>>> fetchAppAccounts() override { co_return onFetchAppAccounts(); }
    QCoro::Task<CloudResult<AppConnection>> connectApp(QString slug, std::optional<QString> alias,
                                                       std::optional<QString> replacing) override
    {
        co_return onConnectApp(slug, alias, replacing);
    }
    QCoro::Task<CloudResult<void>> disconnectApp(QString id) override { co_return onDisconnectApp(id); }
    QCoro::Task<CloudResult<void>> saveAppSettings(bool writes) override { co_return onSaveAppSettings(writes); }
};

} // namespace vimsel::test
