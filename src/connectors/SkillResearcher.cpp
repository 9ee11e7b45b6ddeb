#include "connectors/SkillResearcher.h"

#include "dictation/KeyCaps.h"
#include "jobs/BackgroundJobs.h"
#include "jobs/JobFiles.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "platform/LogText.h"
#include "screen/api/CompanionCursor.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"
#include "voice/api/SoundCues.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vimsel {

namespace {

const QString pendingKey = QStringLiteral("skillResearch");
const QString outcomesKey = QStringLiteral("skillResearchOutcomes");
const QString titlePrefix = QStringLiteral("Skill: ");
const QString refusal =
    QStringLiteral("I can't start that research right now; background jobs are busy or not set up.");

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QVariantMap outcomes(const Preferences& preferences)
{
    const QVariant value = preferences.value(outcomesKey);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace

SkillResearcher::SkillResearcher(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

QString SkillResearcher::brief(const QString& idea)
{
    return QStringLiteral("Write a Vimsel skill for: ") + idea
           + QStringLiteral(
               "\nVimsel is a Linux desktop assistant that sees the user's screen, highlights controls and guides them "
               "step by step. A skill is the expert knowledge it uses whenever the user is in that app or site.\n"
               "Research first: the official documentation and help center, the current version's interface, and one "
               "or two respected guides. Check names of menus and buttons against the current version.\n"
               "Then write output/skill.md in exactly this format:\n"
               "---\n"
               "name: Short name (2-4 words)\n"
               "summary: One line on what it helps with\n"
               "apps: desktop-entry ids (without .desktop) if it's a desktop app (comma separated, leave the line out "
               "otherwise)\n"
               "sites: website domains if it's a web app (comma separated, leave the line out otherwise)\n"
               "uses: talk, agent\n"
               "---\n"
               "Then 400-1200 words of plain guidance, written for the assistant: how the screen is laid out (what is "
               "where), the 10-20 most useful shortcuts, 4-8 common tasks as short numbered steps naming menus and "
               "buttons exactly as they appear, settings people look for, and pitfalls. No marketing, no history, no "
               "emoji. Note the version you checked.\n"
               "Also put the sources you used on the page as links.");
}

int SkillResearcher::countSources(const QString& text)
{
    static const QRegularExpression link(QStringLiteral("https://[^\\s)\\]>\"']+"));
    if (!link.isValid())
        return 0;
    QSet<QString> distinct;
    for (auto match = link.globalMatch(text); match.hasNext() && distinct.size() < maxSources;)
        distinct.insert(match.next().captured());
    return int(distinct.size());
}

void SkillResearcher::start()
{
    if (m_watching || !hookFilled(bool(m_services.jobs), "connectors: skill researcher", "jobs"))
        return;
    m_watching = true;
    connect(m_services.jobs, &BackgroundJobs::jobsChanged, this, &SkillResearcher::settle);
    settle();
}

bool SkillResearcher::research(const QString& given)
{
    const QString idea = Graphemes::left(given.trimmed(), ideaLimit);
    BackgroundJobs* jobs = m_services.jobs;
    if (idea.isEmpty() || !jobs)
        return false;
    const BackgroundJobs::Hooks& hooks = jobs->hooks();
    if (!(hooks.canUseAgent && hooks.canUseAgent()) || !jobs->agentFound() || jobs->workingJobs().size() > 2)
        return false;
    const std::optional<Job> job =
        jobs->startJob(titlePrefix + Graphemes::left(idea, titleLimit), brief(idea), std::nullopt, std::nullopt);
    if (!job)
        return false;
    QVariantMap waiting = pending();
    waiting.insert(idText(job->id), idea);
    m_services.preferences->setValue(pendingKey, waiting);
    bubble(QStringLiteral("Researching a skill for ") + Graphemes::left(idea, bubbleLimit) + QChar(0x2026));
    return true;
}

QVariantMap SkillResearcher::pending() const
{
    const QVariant value = m_services.preferences->value(pendingKey);
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = value.toMap();
    for (const QVariant& idea : map)
        if (idea.typeId() != QMetaType::QString)
            return {};
    return map;
}

void SkillResearcher::removePending(const QUuid& job)
{
    QVariantMap waiting = pending();
    waiting.remove(idText(job));
    m_services.preferences->setValue(pendingKey, waiting);
}

void SkillResearcher::settle()
{
    const QVariantMap waiting = pending();
    for (auto entry = waiting.cbegin(); entry != waiting.cend(); ++entry) {
        const QUuid id(entry.key());
        const std::optional<Job> job = m_services.jobs->job(id);
        if (!job || job->status == Job::Status::working)
            continue;
        if (job->status == Job::Status::done) {
            settleDone(*job, entry.value().toString());
        } else {
            diagnosticLog(QStringLiteral("skill research: job ended without a skill"));
        }
        removePending(id);
    }
}

void SkillResearcher::settleDone(const Job& job, const QString& idea)
{
    const std::optional<QString> output = JobFiles::outputFolder(m_services.jobs->folder(job));
    const SafeFileReader::Result read =
        output ? SafeFileReader::read(QDir(*output).filePath(QStringLiteral("skill.md")), fileLimit)
               : SafeFileReader::Result();
    const QString text = read.isRead() ? QString::fromUtf8(read.bytes) : QString();
    std::optional<Skill> skill = read.isRead() ? Skill::parse(text) : std::nullopt;
    if (!skill) {
        record(job.id, idea, std::nullopt, 0);
        bubble(QStringLiteral("No skill this time"));
        return;
    }
    skill->instructions = Graphemes::left(skill->instructions, instructionsLimit);
    skill->builtIn = false;
    skill->enabled = true;
    addSkill(*skill, *output);
    record(job.id, idea, skill->name, countSources(text));
    bubble(QStringLiteral("New skill: ") + OutsideText::isolated(skill->name));
    if (hookFilled(bool(m_services.cues), "connectors: skill researcher", "cues"))
        m_services.cues->play(SoundCues::Cue::done, 1.0);
    diagnosticLog(QStringLiteral("skill research: added ") + platform::LogText::escaped(skill->name));
}

bool SkillResearcher::keepReplaced(const QString& output, const Skill& skill)
{
    int kept = 0;
    for (const Skill& old : m_services.store->settings().skills) {
        if (old.name.compare(skill.name, Qt::CaseInsensitive) != 0)
            continue;
        ++kept;
        const QString name = kept == 1 ? QStringLiteral("replaced-skill.md")
                                       : QStringLiteral("replaced-skill-%1.md").arg(kept);
        if (!SafeFileWriter::write(QDir(output).filePath(name), old.markdown().toUtf8())) {
            diagnosticLog(QStringLiteral("skill research: could not keep a replaced skill; none removed"));
            return false;
        }
    }
    return true;
}

void SkillResearcher::addSkill(const Skill& skill, const QString& output)
{
    Settings settings = m_services.store->settings();
    // The skills it replaces, hand-made ones too, stay in the job's output/
    // as skill files.
    if (keepReplaced(output, skill))
        settings.skills.removeIf(
            [&skill](const Skill& old) { return old.name.compare(skill.name, Qt::CaseInsensitive) == 0; });
    settings.skills.prepend(skill);
    m_services.store->setSettings(settings);
}

void SkillResearcher::record(const QUuid& job, const QString& idea, const std::optional<QString>& skill, int sources)
{
    QVariantMap stored = outcomes(*m_services.preferences);
    stored.insert(idText(job), QVariantMap{
                                   {QStringLiteral("skill"), skill.value_or(QString())},
                                   {QStringLiteral("sources"), sources},
                                   {QStringLiteral("idea"), Graphemes::left(idea, ideaLimit)},
                                   {QStringLiteral("at"), double(m_services.now().toMSecsSinceEpoch()) / 1000.0},
                               });
    if (stored.size() > maxOutcomes) {
        const auto at = [](const QVariant& entry) {
            const QVariant value = entry.toMap().value(QStringLiteral("at"));
            bool ok = false;
            const double seconds = value.toDouble(&ok);
            return ok && std::isfinite(seconds) ? seconds : 0.0;
        };
        QList<std::pair<double, QString>> byAge;
        for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
            byAge.append({at(entry.value()), entry.key()});
        std::stable_sort(byAge.begin(), byAge.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (qsizetype i = 0; i < byAge.size() && stored.size() > maxOutcomes; ++i)
            stored.remove(byAge[i].second);
    }
    m_services.preferences->setValue(outcomesKey, stored);
    Q_EMIT outcomeRecorded(job);
}

std::optional<SkillResearch::Outcome> SkillResearcher::outcome(const QUuid& job) const
{
    const QVariantMap stored = outcomes(*m_services.preferences);
    const auto found = stored.constFind(idText(job));
    if (found == stored.cend())
        return std::nullopt;
    const QVariantMap entry = found->toMap();
    Outcome outcome;
    const QVariant skill = entry.value(QStringLiteral("skill"));
    if (skill.typeId() == QMetaType::QString && !skill.toString().isEmpty())
        outcome.skill = Graphemes::left(skill.toString(), nameLimit);
    bool ok = false;
    const qlonglong sources = entry.value(QStringLiteral("sources")).toLongLong(&ok);
    outcome.sources = ok ? int(std::clamp<qlonglong>(sources, 0, maxSources)) : 0;
    return outcome;
}

bool SkillResearcher::researchAgain(const QUuid& id)
{
    const QVariant idea = outcomes(*m_services.preferences).value(idText(id)).toMap().value(QStringLiteral("idea"));
    QString again = idea.typeId() == QMetaType::QString ? idea.toString() : QString();
    if (again.isEmpty()) {
        const std::optional<Job> job = m_services.jobs ? m_services.jobs->job(id) : std::nullopt;
        if (job)
            again = job->title.startsWith(titlePrefix) ? job->title.mid(titlePrefix.size()) : job->title;
    }
    const bool started = research(again);
    if (!started)
        bubble(refusal);
    return started;
}

std::optional<QString> SkillResearcher::talkShortcutCaption() const
{
    for (const Shortcut& shortcut : m_services.store->settings().customShortcuts) {
        if (shortcut.action != ShortcutAction::talk)
            continue;
        const CaptionParts parts = captionParts(shortcut.trigger);
        QStringList words;
        if (parts.word)
            words.append(*parts.word);
        words += parts.keyCaps;
        return words.join(u' ');
    }
    return std::nullopt;
}

void SkillResearcher::bubble(const QString& text)
{
    if (hookFilled(bool(m_services.companion), "connectors: skill researcher", "companion"))
        m_services.companion->showBubble(text, false);
}

} // namespace vimsel
