#include "speech/OnDeviceSpeech.h"
#include "speech/TranscriberError.h"

#include "platform/SpeechRecognizer.h"

#include "FakeSpeechRecognitionService.h"
#include "TaskResult.h"

#include <QCoroTask>
#include <QTest>

using namespace vimsel;
using platform::SpeechAuthorization;

Q_DECLARE_METATYPE(SpeechAuthorization)
Q_DECLARE_METATYPE(vimsel::TranscriptionEngine)

namespace {

template <class T>
T await(QCoro::Task<T> task)
{
    auto result = test::runTask(std::move(task));
    if (result.error)
        std::rethrow_exception(result.error);
    return *result.value;
}

// The error text of a throwing task; empty when it returned.
template <class T>
QString failureOf(QCoro::Task<T> task)
{
    return errorDescription(test::runTask(std::move(task)).error);
}

const QString permission = QStringLiteral("Speech recognition failed: Allow Speech Recognition for Vimsel in "
                                          "your desktop's Privacy settings.");

} // namespace

class TestOnDeviceSpeech : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recognizerLookup_data()
    {
        QTest::addColumn<bool>("hasLanguage");
        QTest::addColumn<bool>("onDevice");
        QTest::addColumn<bool>("available");
        QTest::addColumn<SpeechAuthorization>("status");
        QTest::addColumn<SpeechAuthorization>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("loadModel");

        const auto A = SpeechAuthorization::Authorized;
        const auto D = SpeechAuthorization::Denied;
        const auto R = SpeechAuthorization::Restricted;
        const auto N = SpeechAuthorization::NotDetermined;
        const QString missing = QStringLiteral("Speech recognition failed: ") + onDeviceModelMissingMessage("de-DE");
        const QString busy = QStringLiteral("Speech recognition failed: Speech recognition isn't available right now.");
        QTest::newRow("ready") << true << true << true << A << A << QString() << 0;
        QTest::newRow("no language: no prompt") << false << true << true << N << A << missing << 0;
        QTest::newRow("not on device: no prompt") << true << false << true << N << A << missing << 0;
        QTest::newRow("denied") << true << true << true << D << A << permission << 0;
        QTest::newRow("restricted") << true << true << true << R << A << permission << 0;
        QTest::newRow("asked and granted") << true << true << true << N << A << QString() << 1;
        QTest::newRow("asked and refused") << true << true << true << N << D << permission << 1;
        QTest::newRow("busy") << true << true << false << A << A << busy << 0;
    }

    void recognizerLookup()
    {
        QFETCH(bool, hasLanguage);
        QFETCH(bool, onDevice);
        QFETCH(bool, available);
        QFETCH(SpeechAuthorization, status);
        QFETCH(SpeechAuthorization, answer);
        QFETCH(QString, failure);
        QFETCH(int, prompts);
        test::FakeSpeechRecognitionService service;
        if (hasLanguage)
            service.languages.insert(QStringLiteral("de-DE"), {onDevice, available});
        service.status = status;
        service.answer = answer;
        QCOMPARE(failureOf(onDeviceRecognizer(service, QStringLiteral("de-DE"))), failure);
        QCOMPARE(service.prompts.load(), prompts);
        if (failure.isEmpty())
            QCOMPARE(await(onDeviceRecognizer(service, QStringLiteral("de-DE")))->localeId(), QStringLiteral("de-DE"));
    }

    void preparation_data()
    {
        QTest::addColumn<bool>("analyzer");
        QTest::addColumn<bool>("hasLanguage");
        QTest::addColumn<SpeechAuthorization>("status");
        QTest::addColumn<bool>("askPermission");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("loadModel");

        const auto A = SpeechAuthorization::Authorized;
        const auto D = SpeechAuthorization::Denied;
        const auto N = SpeechAuthorization::NotDetermined;
        const QString missing = QStringLiteral("Speech recognition failed: ") + onDeviceModelMissingMessage("de-DE");
        const QString unsupported = QStringLiteral("The on-device transcriber does not support de-DE.");
        QTest::newRow("recogniser: authorised") << false << true << A << false << QString() << 0 << true;
        QTest::newRow("recogniser: no language") << false << false << A << true << missing << 0 << true;
        QTest::newRow("recogniser: denied") << false << true << D << true << permission << 0 << true;
        QTest::newRow("recogniser: undetermined, not asking") << false << true << N << false << QString() << 0 << true;
        QTest::newRow("recogniser: undetermined, asking") << false << true << N << true << QString() << 1 << true;
        QTest::newRow("analyzer: supported") << true << true << D << true << QString() << 0 << true;
        QTest::newRow("analyzer: supported, checked only") << true << true << A << true << QString() << 0 << false;
        QTest::newRow("analyzer: unsupported") << true << false << A << true << unsupported << 0 << true;
    }

    void preparation()
    {
        QFETCH(bool, analyzer);
        QFETCH(bool, hasLanguage);
        QFETCH(SpeechAuthorization, status);
        QFETCH(bool, askPermission);
        QFETCH(QString, failure);
        QFETCH(int, prompts);
        QFETCH(bool, loadModel);
        test::FakeSpeechRecognitionService service;
        service.analyzer = analyzer;
        service.status = status;
        if (hasLanguage) {
            service.languages.insert(QStringLiteral("de-DE"), {});
            service.analyzerLocales.insert(QStringLiteral("de-DE"), QStringLiteral("de-DE"));
        }
        QCOMPARE(failureOf(prepareOnDeviceSpeech(service, QStringLiteral("de-DE"), askPermission, loadModel)), failure);
        QCOMPARE(service.prompts.load(), prompts);
        // The engine's model is loaded ahead of a take only when asked to.
        QCOMPARE(service.prepared(),
                 analyzer && loadModel && failure.isEmpty() ? QStringList{QStringLiteral("de-DE")} : QStringList());
    }

    void modelInstalledAndLanguages()
    {
        test::FakeSpeechRecognitionService service;
        service.languages.insert(QStringLiteral("en-US"), {true, true});
        service.languages.insert(QStringLiteral("fr-FR"), {false, true});
        QVERIFY(await(onDeviceModelInstalled(service, QStringLiteral("en-US"))));
        QVERIFY(!await(onDeviceModelInstalled(service, QStringLiteral("fr-FR"))));
        QVERIFY(!await(onDeviceModelInstalled(service, QStringLiteral("de-DE"))));
        QCOMPARE(await(onDeviceLanguages(service)), QStringList{QStringLiteral("en-US")});

        service.analyzer = true;
        service.analyzerLocales = {{QStringLiteral("en"), QStringLiteral("en-US")},
                                   {QStringLiteral("es-MX"), QStringLiteral("es-MX")}};
        service.installed = {QStringLiteral("en_US")};
        QVERIFY(await(onDeviceModelInstalled(service, QStringLiteral("en"))));
        QVERIFY(!await(onDeviceModelInstalled(service, QStringLiteral("es-MX"))));
        QVERIFY(!await(onDeviceModelInstalled(service, QStringLiteral("fr-FR"))));
        QStringList languages = await(onDeviceLanguages(service));
        languages.sort();
        QCOMPARE(languages, (QStringList{QStringLiteral("en-US"), QStringLiteral("es-MX")}));
        QCOMPARE(service.prompts.load(), 0);
    }

    void modelMissingSentence_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");
        QTest::newRow("language and region") << "fr-FR" << "French (France)";
        QTest::newRow("language only") << "de" << "German";
        QTest::newRow("unknown to the locale") << "zz-QQ" << "zz-QQ";
        QTest::newRow("not an identifier") << "klingon!" << "klingon!";
    }

    void modelMissingSentence()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, name);
        QCOMPARE(onDeviceModelMissingMessage(identifier),
                 QStringLiteral("The on-device speech model for ") + name
                     + QStringLiteral(" isn't on this computer yet. Install a PocketSphinx model for it and "
                                      "restart Vimsel, or use Vimsel Cloud transcription."));
    }

    void talkLanguageHint_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<TranscriptionEngine>("engine");
        QTest::addColumn<QString>("whisperLanguage");
        QTest::addColumn<SpeechAuthorization>("status");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("hint"); // null: none

        const auto A = SpeechAuthorization::Authorized;
        const auto D = SpeechAuthorization::Denied;
        const auto R = SpeechAuthorization::Restricted;
        const auto N = SpeechAuthorization::NotDetermined;
        const auto apple = TranscriptionEngine::apple;
        const auto cloud = TranscriptionEngine::cloudWhisper;
        QTest::newRow("signed out") << false << cloud << "de" << D << false << "en-US" << QString();
        QTest::newRow("cloud engine") << true << cloud << "de" << A << true << "en-US" << "de";
        QTest::newRow("cloud engine, empty language") << true << cloud << "" << A << true << "en-US" << "";
        QTest::newRow("denied") << true << apple << "de" << D << true << "en-US" << "en";
        QTest::newRow("restricted") << true << apple << "de" << R << true << "pt-BR" << "pt";
        QTest::newRow("model installed") << true << apple << "de" << A << true << "en-US" << QString();
        QTest::newRow("not asked, installed") << true << apple << "de" << N << true << "en-US" << QString();
        QTest::newRow("model missing") << true << apple << "de" << A << false << "fil-PH" << "fil";
        QTest::newRow("language code too long") << true << apple << "de" << A << false << "english" << "";
    }

    void talkLanguageHint()
    {
        QFETCH(bool, signedIn);
        QFETCH(TranscriptionEngine, engine);
        QFETCH(QString, whisperLanguage);
        QFETCH(SpeechAuthorization, status);
        QFETCH(bool, installed);
        QFETCH(QString, locale);
        QFETCH(QString, hint);
        test::FakeSpeechRecognitionService service;
        service.status = status;
        if (installed)
            service.languages.insert(locale, {});
        const std::optional<QString> answer =
            await(transcriptionLanguageCode(service, {signedIn, engine, whisperLanguage}, locale));
        QCOMPARE(answer.has_value(), !hint.isNull());
        if (answer)
            QCOMPARE(*answer, hint);
        QCOMPARE(service.prompts.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOnDeviceSpeech)
#include "tst_ondevicespeech.moc"
