#pragma once

#include "jobpage/PageActions.h"
#include "jobpage/PageBlock.h"
#include "jobpage/PageBody.h"
#include "jobpage/PageRowList.h"
#include "jobs/Job.h"
#include "platform/Clock.h"
#include "platform/LocaleDateFormat.h"
#include "results/api/JobFailure.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

// The job page's model: the shown job, its parsed page and every value the
// page view draws (header, dial, step bar, failure stage, empty page, step
// list and the body's rows in order). Main thread.
class PageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the job page")
    Q_PROPERTY(bool hasJob READ hasJob NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString dialLabel READ dialLabel NOTIFY changed)
    Q_PROPERTY(bool showsFolderButton READ showsFolderButton NOTIFY changed)
    Q_PROPERTY(QVariantList barSegments READ barSegments NOTIFY changed)
    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY changed)
    Q_PROPERTY(QString failureHeadline READ failureHeadline NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(QString failureButton READ failureButton NOTIFY changed)
    Q_PROPERTY(bool showsEmptyPage READ showsEmptyPage NOTIFY changed)
    Q_PROPERTY(QString emptySentence READ emptySentence NOTIFY changed)
    Q_PROPERTY(QString emptySummary READ emptySummary NOTIFY changed)
    Q_PROPERTY(QVariantList stepCards READ stepCards NOTIFY changed)
    Q_PROPERTY(PageRowList* rows READ rows CONSTANT)
    Q_PROPERTY(QStringList extraOutputs READ extraOutputs NOTIFY changed)
    Q_PROPERTY(int outputCount READ outputCount NOTIFY changed)
    Q_PROPERTY(QString deliverable READ deliverableName NOTIFY changed)
    Q_PROPERTY(bool isMorningPaper READ isMorningPaper NOTIFY changed)
    Q_PROPERTY(int readMinutes READ readMinutes NOTIFY changed)
    Q_PROPERTY(PageActions* actions READ actions CONSTANT)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)

public:
    static constexpr const char* morningBriefPhrase = "today's concise morning paper";

    struct Hooks {
        // The job's output file of that name, never outside output/.
        std::function<std::optional<QUrl>(const Job&, const QString& name)> outputFile;
        // A failed or stopped job's failure; none leaves the stage off.
        std::function<std::optional<JobFailure>(const Job&)> classifyFailure;
        std::function<QDateTime()> now;
        std::function<void(const Job&)> openFolder;
        std::function<void()> close;
        std::function<void(const Job&)> runAgain;
        std::function<void(const Job&)> takeFailureAction;
        // Only links that pass the safe-link rule reach it.
        std::function<void(const QUrl&)> openUrl;
        // The countdowns' 30 s redraw; the system clock when none.
        platform::Clock* clock = nullptr;
        // The masthead's day in the locale's words; none words it plainly.
        platform::LocaleDateFormat* dates = nullptr;
    };
    static constexpr double countdownSeconds = 30;

    explicit PageModel(Hooks hooks, PageActions::Hooks actions = {}, QObject* parent = nullptr);
    ~PageModel() override;

    const std::optional<QUuid>& jobID() const { return m_jobID; }
    void setJobID(const QUuid& id) { m_jobID = id; }
    const std::optional<Job>& job() const { return m_job; }
    const QList<PageItem>& blocks() const { return m_blocks; }
    const QString& source() const { return m_source; }
    // Takes the job as found in the list and its page text as read; an
    // unchanged text is not parsed again. `oversized` when the page was
    // too large to read, which the empty page then says.
    void show(const Job& job, const QString& text, bool oversized = false);
    // The first output of a job that is done.
    std::optional<QString> deliverable() const;
    // A morning paper by its brief, or by its title ignoring case.
    static bool isMorningPaper(const Job& job);
    const PageBody& body() const { return m_body; }
    // The shown job's output file of that name.
    std::optional<QUrl> outputFile(const QString& name) const;
    PageActions* actions() { return m_actions; }
    platform::LocaleDateFormat* dates() const { return m_hooks.dates; }
    platform::Clock& clock() const { return *m_hooks.clock; }
    // The time the countdowns count from: renewed every 30 s while the page
    // holds a countdown.
    QDateTime now() const { return m_now; }
    bool countsDown() const { return bool(m_countdown); }

    bool hasJob() const { return m_job.has_value(); }
    QString title() const;
    QString subtitle() const { return m_derived.subtitle; }
    QString status() const { return m_job ? Job::statusName(m_job->status) : QString(); }
    int done() const;
    int total() const;
    QString dialLabel() const;
    bool showsFolderButton() const { return m_body.showsFolderButton; }
    QVariantList barSegments() const;
    bool hasFailure() const { return m_derived.failure.has_value(); }
    QString failureHeadline() const { return m_derived.failure ? m_derived.failure->headline : QString(); }
    QString failureText() const { return m_derived.failureText; }
    QString failureButton() const;
    bool showsEmptyPage() const { return m_job && m_blocks.isEmpty(); }
    QString emptySentence() const;
    QString emptySummary() const;
    QVariantList stepCards() const;
    PageRowList* rows() { return &m_rows; }
    QStringList extraOutputs() const { return m_body.extraOutputs; }
    int outputCount() const { return m_job ? int(m_job->outputs.size()) : 0; }
    QString deliverableName() const { return deliverable().value_or(QString()); }
    bool isMorningPaper() const { return m_morning; }
    int readMinutes() const;

    Q_INVOKABLE void openFolder();
    Q_INVOKABLE void close();
    Q_INVOKABLE void runAgain();
    Q_INVOKABLE void takeFailureAction();
    // Opens the link when it passes the safe-link rule; nothing otherwise.
    Q_INVOKABLE void openLink(const QString& link);
    // "MORNING PAPER · " and the day of the job's start (today without a job).
    Q_INVOKABLE QString mastheadKicker() const;

    // The failure stage's explanation.
    static QString failureExplanation(const Job& job, const JobFailure& failure, bool hasWork);

Q_SIGNALS:
    void changed();
    void nowChanged();

private:
    struct Derived {
        QString subtitle;
        std::optional<JobFailure> failure;
        QString failureText;
        bool operator==(const Derived&) const = default;
    };

    QDateTime currentTime() const;
    void followCountdowns();

    Hooks m_hooks;
    PageActions* m_actions = nullptr;
    QDateTime m_now;
    std::unique_ptr<platform::Clock::Timer> m_countdown;
    std::optional<QUuid> m_jobID;
    std::optional<Job> m_job;
    QList<PageItem> m_blocks;
    bool m_morning = false;
    bool m_oversized = false;
    QString m_source;
    PageBody m_body;
    Derived m_derived;
    PageRowList m_rows;
};

} // namespace vimsel
