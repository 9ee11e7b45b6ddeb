#pragma once

#include "platform/SpeechRecognitionService.h"
#include "platform/SpeechRecognizer.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace vimsel::test {

// A task that records what it was given; the test plays the engine by
// calling deliver() (from any thread).
class FakeSpeechTask {
public:
    QString localeId;
    platform::SpeechTaskOptions options;
    // When set, what the task hears once its audio ends: a final result of
    // these words, delivered from endAudio().
    QString hearsAtEnd;

    std::vector<std::int16_t> samples() const;
    bool ended() const;
    bool cancelled() const;
    void deliver(const platform::SpeechTaskUpdate& update);
    // Shorthands: a result with these committed phrases and this guess.
    void deliverText(const QStringList& phrases, const QString& partial, bool isFinal);
    void deliverError(const QString& error);
    // The engine looks busy (its progress grows) for the next `looks` reads
    // of its progress, then stuck.
    void stayBusyFor(int looks);
    qint64 progress();

    void attach(platform::SpeechTaskHandler handler);

private:
    friend class FakeSpeechTaskHandle;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    bool m_ended = false;
    bool m_cancelled = false;
    int m_busyLooks = 0;
    qint64 m_progress = 0;
    platform::SpeechTaskHandler m_handler;
};

class FakeSpeechRecognitionService final : public platform::SpeechRecognitionService {
public:
    struct Language {
        bool onDevice = true;
        bool available = true;
    };

    // Languages with a recogniser, by exact identifier.
    QHash<QString, Language> languages;
    platform::SpeechAuthorization status = platform::SpeechAuthorization::Authorized;
    // What the user answers when asked.
    platform::SpeechAuthorization answer = platform::SpeechAuthorization::Authorized;
    std::atomic<int> prompts = 0;
    // What every task hears when its audio ends; empty: the test plays the
    // engine. Set before tasks start.
    QString hears;

    bool analyzer = false;
    // Analyzer locale equivalents: requested identifier -> supported identifier.
    QHash<QString, QString> analyzerLocales;
    QStringList installed;

    // Every task started, oldest first.
    QList<std::shared_ptr<FakeSpeechTask>> tasks() const;
    std::shared_ptr<FakeSpeechTask> lastTask() const;

    platform::SpeechAuthorization authorizationStatus() override { return status; }
    void requestAuthorization(std::function<void(platform::SpeechAuthorization)> done) override;
    std::shared_ptr<platform::SpeechRecognizer> recognizer(const QString& localeId) override;
    void prepare(const QString& localeId) override
    {
        std::lock_guard lock(m_preparedMutex);
        m_prepared.append(localeId);
    }
    // The locales prepare() was called with, in order.
    QStringList prepared() const
    {
        std::lock_guard lock(m_preparedMutex);
        return m_prepared;
    }
    QStringList supportedLocales() override { return languages.keys(); }
    bool offersAnalyzer() override { return analyzer; }
    QString analyzerLocale(const QString& localeId) override { return analyzerLocales.value(localeId); }
    QStringList analyzerSupportedLocales() override;
    QStringList analyzerInstalledLocales() override { return installed; }

    void addTask(std::shared_ptr<FakeSpeechTask> task);

private:
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<FakeSpeechTask>> m_tasks;
    mutable std::mutex m_preparedMutex;
    QStringList m_prepared;
};

} // namespace vimsel::test
