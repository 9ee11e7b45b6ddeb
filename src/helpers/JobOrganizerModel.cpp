/*
 * Offers finished jobs that ran without a helper and writes a one-line note about a chosen one
 * into a helper's memory. A job leaves the offer once its id is in the preference list, whether it
 * was given or dismissed; give() calls dismiss() for that. The last gift is kept in m_given with
 * the exact note text, which is what lets undo() find the line in the memory file again. That gift
 * lives in this object only, while the list of ids goes to the preferences.
 */
#include "helpers/JobOrganizerModel.h"

#include "helpers/HelperMemory.h"
#include "helpers/HelperStatus.h"
#include "helpers/api/HelperStore.h"
#include "jobs/PlainJobSummary.h"
#include "kit/DayDistanceText.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "store/JsonCoding.h"
#include "store/MemoryFile.h"
#include "store/Preferences.h"

#include <QDir>
#include <QRegularExpression>

namespace vimsel {

namespace {

const QString organizedKey = QStringLiteral("organizedJobs");

// Collapses each run of whitespace, Unicode spaces included, to one space and trims both ends: " a
// \n b " becomes "a b".
QString oneSpaced(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption),
                      Qt::SkipEmptyParts)
        .join(u' ');
}

} // namespace

JobOrganizerModel::JobOrganizerModel(Inputs inputs, QObject* parent) : QObject(parent), m_in(std::move(inputs)) {}

QStringList JobOrganizerModel::organized() const
{
    return m_in.preferences->value(organizedKey).toString().split(u',', Qt::SkipEmptyParts);
}

void JobOrganizerModel::storeOrganized(const QStringList& ids)
{
    m_in.preferences->setString(organizedKey, ids.join(u','));
}

QList<Job> JobOrganizerModel::candidates() const
{
    const QStringList done = organized();
    QList<Job> out;
    for (const Job& job : m_in.jobs()) {
        // Jobs come newest first, so the scan can stop at the limit and still holds the newest
        // five that qualify.
        if (out.size() >= candidateLimit)
            break;
        // Ids are compared as text, so they must be written with the same json::uuidText as here;
        // dismiss() parses the id it gets and formats it anew for that reason.
        if (!job.helperID && job.status == Job::Status::done && job.summary && !done.contains(json::uuidText(job.id)))
            out.append(job);
    }
    return out;
}

bool JobOrganizerModel::shown() const
{
    if (m_in.store->helpers().isEmpty())
        return false;
    // A gift keeps the card up even when it used the last candidate, so that its confirmation and
    // undo stay within reach.
    return m_given || !candidates().isEmpty();
}

QVariantList JobOrganizerModel::candidateRows() const
{
    QVariantList rows;
    const QDateTime now = m_in.now();
    for (const Job& job : candidates())
        rows.append(QVariantMap{{QStringLiteral("id"), json::uuidText(job.id)},
                                {QStringLiteral("title"), OutsideText::isolated(job.title)},
                                {QStringLiteral("giveLabel"),
                                 QStringLiteral("Give ") + OutsideText::isolated(job.title) + QStringLiteral(" to")},
                                {QStringLiteral("detail"), m_in.dates ? detail(job, now, *m_in.dates) : QString()}});
    return rows;
}

QVariantList JobOrganizerModel::helperChoices() const
{
    QVariantList out;
    for (const Helper& helper : m_in.store->helpers()) {
        const QString name = OutsideText::isolated(helper.name);
        const QString label = helper.role.isEmpty()
                                  ? name
                                  : name + QStringLiteral(" \u00b7 ") + Graphemes::left(helper.role, roleLimit);
        out.append(QVariantMap{{QStringLiteral("id"), json::uuidText(helper.id)}, {QStringLiteral("label"), label}});
    }
    return out;
}

QString JobOrganizerModel::givenLine() const
{
    if (!m_given)
        return {};
    return OutsideText::isolated(m_given->helper.name) + QStringLiteral(" now remembers ")
        + OutsideText::isolated(m_given->job.title) + QStringLiteral(".");
}

QString JobOrganizerModel::givenDetail() const
{
    if (!m_given)
        return {};
    const QString line = QStringLiteral("- ") + m_given->note;
    // The note is parsed as a memory line, with the "- " it needs, so that the source and the text
    // can be quoted apart. If no fact comes out, the raw line is shown.
    const QList<HelperMemory::Fact> facts = HelperMemory::facts(line, HelperMemory::factLimit);
    QString remembered = line;
    if (!facts.isEmpty()) {
        const HelperMemory::Fact& fact = facts.first();
        remembered = fact.source ? QStringLiteral("Earlier job \u201c") + *fact.source + QStringLiteral("\u201d: ") + fact.text
                                 : fact.text;
    }
    return QStringLiteral("Added to its memory: \u201c") + remembered + QStringLiteral("\u201d");
}

std::optional<Job> JobOrganizerModel::job(const QString& id) const
{
    const QUuid uuid(id);
    for (const Job& job : m_in.jobs())
        if (job.id == uuid)
            return job;
    return std::nullopt;
}

void JobOrganizerModel::give(const QString& jobId, const QString& helperId)
{
    const std::optional<Job> given = job(jobId);
    const std::optional<Helper> helper = m_in.store->helper(QUuid(helperId));
    // An unknown job or helper leaves everything as it was, an earlier gift included.
    if (!given || !helper)
        return;
    const QString text = note(*given, m_in.folder ? m_in.folder(*given) : QString());
    m_in.store->remember(text, *helper);
    dismiss(jobId);
    // Set after dismiss(), which has already emitted `changed` without the new gift; the second
    // signal below is what makes views read it. It replaces the earlier gift, so undo reaches back
    // one step only.
    m_given = Gift{*helper, *given, text};
    Q_EMIT changed();
}

void JobOrganizerModel::dismiss(const QString& jobId)
{
    QStringList ids = organized();
    ids.append(json::uuidText(QUuid(jobId)));
    // Ids are appended, so the oldest are at the front and go first: with 200 kept, one more makes
    // 201 and mid(1) drops the first.
    if (ids.size() > keptIds)
        ids = ids.mid(ids.size() - keptIds);
    storeOrganized(ids);
    Q_EMIT changed();
}

void JobOrganizerModel::undo()
{
    if (!m_given)
        return;
    const MemoryFile file(QDir(m_in.store->folder(m_given->helper)).filePath(QStringLiteral("MEMORY.md")),
                          m_in.dataFolder, MemoryFile::isUtf8);
    if (const std::optional<QByteArray> bytes = file.read()) {
        // The file is written only if the note's line was found. The job becomes a candidate again
        // either way.
        if (const std::optional<QString> kept = removingMemoryLine(m_given->note, QString::fromUtf8(*bytes)))
            file.write(kept->toUtf8());
    }
    QStringList ids = organized();
    ids.removeAll(json::uuidText(m_given->job.id));
    storeOrganized(ids);
    m_given.reset();
    Q_EMIT changed();
}

void JobOrganizerModel::reload()
{
    Q_EMIT changed();
}

QString JobOrganizerModel::note(const Job& job, const QString& folder)
{
    const QString result = job.summary ? plainJobSummary(*job.summary) : job.title;
    QString first = job.title;
    // The first non-empty line of the summary stands for the result; a summary without one falls
    // back to the title.
    for (const QString& line : result.split(u'\n')) {
        if (!line.isEmpty()) {
            first = line;
            break;
        }
    }
    return QStringLiteral("Earlier job \u201c") + OutsideText::line(job.title) + QStringLiteral("\u201d: ")
         + Graphemes::left(first, resultLimit) + QStringLiteral(" (folder: ") + folder + QStringLiteral(")");
}

std::optional<QString> JobOrganizerModel::removingMemoryLine(const QString& note, const QString& memory)
{
    // Only the note is collapsed; the lines of the file are compared as they stand.
    const QString normal = oneSpaced(note);
    QStringList lines = memory.split(u'\n', Qt::SkipEmptyParts);
    // Searched from the end, so if the same note is there twice, the later one goes and the
    // earlier stays.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // The note may follow a prefix that ends in ": " or stand alone as a bullet: for "a b"
        // both "- x: a b" and "- a b" match.
        if (lines[i].endsWith(QStringLiteral(": ") + normal) || lines[i] == QStringLiteral("- ") + normal) {
            lines.removeAt(i);
            // Blank lines were dropped by the split and don't come back; the rest ends in one
            // newline, and an emptied memory is an empty string, not nullopt.
            return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
        }
    }
    return std::nullopt;
}

QString JobOrganizerModel::detail(const Job& job, const QDateTime& now, platform::LocaleDateFormat& dates)
{
    // A job without a finish time is dated by its start.
    QString text = HelperStatus::capitalised(daysAgoText(job.finished.value_or(job.started), now, dates));
    if (!job.outputs.isEmpty())
        text += QStringLiteral(" \u00b7 %1 file%2").arg(job.outputs.size()).arg(job.outputs.size() == 1 ? "" : "s");
    return text;
}

} // namespace vimsel
