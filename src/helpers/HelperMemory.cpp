/*
 * Reads a helper's memory file and breaks its lines into facts for display. read() gives the text,
 * facts() parses it, and jobTitle() links a fact back to the run whose summary it repeats.
 * Whatever cannot be read or parsed gives an empty or plainer result, not an error.
 */
#include "helpers/HelperMemory.h"

#include "helpers/api/HelperStore.h"
#include "jobs/PlainJobSummary.h"
#include "kit/Graphemes.h"
#include "store/MemoryFile.h"
#include "store/SafeFileReader.h"

#include <QDir>

namespace vimsel {

namespace {

// Takes off spaces and tabs only; a line of nothing else becomes empty, which facts() skips.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString HelperMemory::read(const HelperStore& store, const Helper& helper)
{
    const SafeFileReader::Result read =
        SafeFileReader::read(QDir(store.folder(helper)).filePath(QStringLiteral("MEMORY.md")), displayByteLimit);
    // Checked before decoding, since fromUtf8 would put replacement characters in place of bad
    // bytes.
    if (!read.isRead() || !MemoryFile::isUtf8(read.bytes))
        return {};
    return QString::fromUtf8(read.bytes);
}

QList<HelperMemory::Fact> HelperMemory::facts(const QString& text, int limit)
{
    QList<Fact> facts;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Walks up from the last line, so later lines come out first. Skipped lines do not count
    // towards the limit.
    for (qsizetype i = lines.size() - 1; i >= 0 && facts.size() < limit; --i) {
        QString s = trimBlanks(lines[i]);
        if (s.startsWith(QLatin1String("- ")))
            s.remove(0, 2);
        if (s.isEmpty())
            continue;
        Fact fact;
        // The prefix is ten characters of date plus ": ", and more than 12 means some text follows
        // it. If the ten are no real day, they stay in the text.
        if (s.size() > 12 && QStringView(s).mid(10, 2) == QLatin1String(": ")) {
            const QDate day = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
            if (day.isValid()) {
                fact.date = day;
                s.remove(0, 12);
            }
        }
        static const QString opening = QStringLiteral("Earlier job \u201C");
        static const QString closing = QStringLiteral("\u201D: ");
        if (s.startsWith(opening)) {
            const qsizetype close = s.indexOf(closing, opening.size());
            // With no closing quote and colon the line stays whole and has no source.
            if (close >= 0) {
                fact.source = Graphemes::left(s.mid(opening.size(), close - opening.size()), sourceLimit);
                s = s.mid(close + closing.size());
            }
        }
        const qsizetype note = s.lastIndexOf(QLatin1String(" (folder: "));
        // Only a folder note that ends the line is cut; the same words in mid-sentence stay.
        if (note >= 0 && s.endsWith(u')'))
            s.truncate(note);
        fact.text = Graphemes::left(s, textLimit);
        facts.append(fact);
    }
    return facts;
}

qint64 HelperMemory::kilobytes(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Counts UTF-8 bytes, not characters, and rounds down: 3000 bytes show as 2, and 500 as 1.
    return std::max<qint64>(1, text.toUtf8().size() / 1024);
}

std::optional<QString> HelperMemory::jobTitle(const Fact& fact, const QList<Job>& runs)
{
    const QString key = Graphemes::left(fact.text, jobKeyLength);
    // A short key could begin an unrelated summary by chance, so it matches nothing.
    if (Graphemes::count(key) < jobKeyMinimum)
        return std::nullopt;
    for (const Job& run : runs) {
        if (run.summary && plainJobSummary(*run.summary).startsWith(key))
            return run.title;
    }
    return std::nullopt;
}

} // namespace vimsel
