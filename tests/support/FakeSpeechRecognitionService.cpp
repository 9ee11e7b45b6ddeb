#include "FakeSpeechRecognitionService.h"

namespace vimsel::test {

using namespace vimsel::platform;

std::vector<std::int16_t> FakeSpeechTask::samples() const
{
    std::lock_guard lock(m_mutex);
    return m_samples;
}

bool FakeSpeechTask::ended() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

bool FakeSpeechTask::cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void FakeSpeechTask::deliver(const SpeechTaskUpdate& update)
{
    SpeechTaskHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return;
        handler = m_handler;
    }
    if (handler)
        handler(update);
}

void FakeSpeechTask::deliverText(const QStringList& phrases, const QString& partial, bool isFinal)
{
    SpeechTaskResult result;
    for (const QString& phrase : phrases)
        result.phrases.append({phrase, {}});
    result.partial = partial;
    result.isFinal = isFinal;
    deliver({result, std::nullopt});
}

void FakeSpeechTask::deliverError(const QString& error)
{
    deliver({std::nullopt, error});
}

void FakeSpeechTask::stayBusyFor(int looks)
{
    std::lock_guard lock(m_mutex);
    m_busyLooks = looks;
}

qint64 FakeSpeechTask::progress()
{
    std::lock_guard lock(m_mutex);
    if (m_busyLooks > 0) {
        --m_busyLooks;
        ++m_progress;
    }
    return m_progress;
}

class FakeSpeechTaskHandle final : public SpeechRecognitionTask {
public:
    explicit FakeSpeechTaskHandle(std::shared_ptr<FakeSpeechTask> task) : m_task(std::move(task)) {}
    ~FakeSpeechTaskHandle() override
    {
        std::lock_guard lock(m_task->m_mutex);
        if (!m_task->m_ended)
            m_task->m_cancelled = true;
    }
    void append(std::span<const std::int16_t> samples) override
    {
        std::lock_guard lock(m_task->m_mutex);
        if (!m_task->m_ended && !m_task->m_cancelled)
            m_task->m_samples.insert(m_task->m_samples.end(), samples.begin(), samples.end());
    }
    void endAudio() override
    {
        {
            std::lock_guard lock(m_task->m_mutex);
            m_task->m_ended = true;
        }
        if (!m_task->hearsAtEnd.isEmpty()) {
            SpeechTaskResult result;
            result.phrases.append({m_task->hearsAtEnd, {{m_task->hearsAtEnd, 0.0, 0.5}}});
            result.isFinal = true;
            m_task->deliver({result, std::nullopt});
        }
    }
    void cancel() override
    {
        std::lock_guard lock(m_task->m_mutex);
        m_task->m_cancelled = true;
    }
    qint64 progress() const override { return m_task->progress(); }

private:
    std::shared_ptr<FakeSpeechTask> m_task;
};

void FakeSpeechTask::attach(SpeechTaskHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

namespace {
class FakeRecognizer final : public SpeechRecognizer {
public:
    FakeRecognizer(FakeSpeechRecognitionService* service, QString locale,
                   FakeSpeechRecognitionService::Language language)
        : m_service(service), m_locale(std::move(locale)), m_language(language)
    {
    }
    QString localeId() const override { return m_locale; }
    bool supportsOnDeviceRecognition() const override { return m_language.onDevice; }
    bool isAvailable() const override { return m_language.available; }
    int sampleRate() const override { return 16000; }
    std::unique_ptr<SpeechRecognitionTask> startTask(const SpeechTaskOptions& options,
                                                     SpeechTaskHandler handler) override
    {
        auto task = std::make_shared<FakeSpeechTask>();
        task->localeId = m_locale;
        task->options = options;
        task->hearsAtEnd = m_service->hears;
        task->attach(std::move(handler));
        m_service->addTask(task);
        return std::make_unique<FakeSpeechTaskHandle>(task);
    }

private:
    FakeSpeechRecognitionService* m_service;
    QString m_locale;
    FakeSpeechRecognitionService::Language m_language;
};
} // namespace

void FakeSpeechRecognitionService::requestAuthorization(std::function<void(SpeechAuthorization)> done)
{
    ++prompts;
    if (status == SpeechAuthorization::NotDetermined)
        status = answer;
    if (done)
        done(status);
}

std::shared_ptr<SpeechRecognizer> FakeSpeechRecognitionService::recognizer(const QString& localeId)
{
    const auto found = languages.constFind(localeId);
    if (found == languages.constEnd())
        return nullptr;
    return std::make_shared<FakeRecognizer>(this, localeId, *found);
}

QStringList FakeSpeechRecognitionService::analyzerSupportedLocales()
{
    QStringList locales = analyzerLocales.values();
    locales.removeDuplicates();
    return locales;
}

QList<std::shared_ptr<FakeSpeechTask>> FakeSpeechRecognitionService::tasks() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks;
}

std::shared_ptr<FakeSpeechTask> FakeSpeechRecognitionService::lastTask() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.isEmpty() ? nullptr : m_tasks.last();
}

void FakeSpeechRecognitionService::addTask(std::shared_ptr<FakeSpeechTask> task)
{
    std::lock_guard lock(m_mutex);
    m_tasks.append(std::move(task));
}

} // namespace vimsel::test
