#include "dictation/VocabularyLearner.h"

#include "kit/Graphemes.h"
#include "store/Store.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <vector>

namespace vimsel {

namespace {

constexpr int shortestTerm = 3;
constexpr int plainWordLongerThan = 4;
constexpr double closeShare = 0.6;

bool isTrimmed(QChar c)
{
    return c.isPunct() || c.isSymbol();
}

// The user-perceived characters of a word.
QStringList characters(const QString& word)
{
    const QList<qsizetype> at = Graphemes::boundaries(word);
    QStringList out;
    for (qsizetype i = 0; i + 1 < at.size(); ++i)
        out.append(word.mid(at[i], at[i + 1] - at[i]));
    return out;
}

int editDistance(const QStringList& a, const QStringList& b)
{
    std::vector<int> previous(size_t(b.size()) + 1), current(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitution = previous[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[size_t(j)] = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[size_t(b.size())];
}

} // namespace

VocabularyLearner::VocabularyLearner(Pause pause, QObject* parent)
    : QObject(parent)
    , m_pause(std::move(pause))
{
    if (!m_pause)
        m_pause = [](std::chrono::milliseconds ms) { return QCoro::sleepFor(ms); };
}

void VocabularyLearner::watch(ReadField field, const QString& inserted, Store& store)
{
    const quint64 generation = ++m_generation;
    m_watching = false;
    if (!field || !store.settings().autoLearnVocabulary)
        return;
    m_watching = true;
    run(std::move(field), inserted, &store, generation);
}

QCoro::Task<> VocabularyLearner::run(ReadField field, QString inserted, Store* store, quint64 generation)
{
    QPointer<VocabularyLearner> self(this);
    QPointer<Store> storeAlive(store);
    const auto current = [&] { return self && self->m_generation == generation; };
    const auto stop = [&] {
        if (current())
            self->m_watching = false;
    };

    co_await m_pause(firstRead);
    if (!current())
        co_return;
    const std::optional<QString> before = field();
    if (!before || Graphemes::count(*before) >= watchedLimit) {
        stop();
        co_return;
    }
    QString latest = *before;
    for (int read = 0; read < laterReads; ++read) {
        co_await self->m_pause(readInterval);
        if (!current())
            co_return;
        const std::optional<QString> now = field();
        if (!now)
            break;
        latest = *now;
    }
    stop();
    if (latest == *before || !storeAlive)
        co_return;
    const QList<Correction> found = corrections(inserted, latest);
    for (qsizetype i = 0; i < std::min<qsizetype>(found.size(), mostPerDictation); ++i) {
        if (!storeAlive)
            co_return;
        storeAlive->learnWord(found[i].term, found[i].soundsLike);
        if (self && self->onLearned)
            self->onLearned(found[i].term);
    }
}

QStringList VocabularyLearner::correctionWords(const QString& text)
{
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        qsizetype from = i, to = end;
        while (from < to && isTrimmed(text[from]))
            ++from;
        while (to > from && isTrimmed(text[to - 1]))
            --to;
        if (to > from)
            out.append(text.mid(from, to - from));
        i = end;
    }
    return out;
}

bool VocabularyLearner::looksLikeTerm(const QString& word)
{
    const qsizetype length = Graphemes::count(word);
    if (length < shortestTerm)
        return false;
    const QList<uint> points = word.toUcs4();
    if (std::any_of(points.begin(), points.end(), [](uint c) { return QChar::isUpper(c) || QChar::isDigit(c); }))
        return true;
    return length > plainWordLongerThan;
}

bool VocabularyLearner::isCloseMatch(const QString& a, const QString& b)
{
    const QStringList left = characters(a.toLower()), right = characters(b.toLower());
    return editDistance(left, right) <= closeShare * double(std::max(left.size(), right.size()));
}

QList<VocabularyLearner::Correction> VocabularyLearner::corrections(const QString& inserted, const QString& later)
{
    const QStringList before = correctionWords(inserted);
    const QStringList after = correctionWords(later);
    QList<Correction> out;
    for (qsizetype k = 0; k < before.size(); ++k) {
        const QString& word = before[k];
        if (after.contains(word))
            continue;
        const std::optional<QString> prev = k > 0 ? std::optional<QString>(before[k - 1]) : std::nullopt;
        const std::optional<QString> next =
            k + 1 < before.size() ? std::optional<QString>(before[k + 1]) : std::nullopt;
        if ((!prev && !next) || after.isEmpty())
            continue;
        std::optional<qsizetype> at;
        if (next && after.size() == 1)
            continue;
        if (next && !prev && after.size() > 1 && after[1] == *next) {
            at = 0;
        } else if (!prev) {
            continue;
        } else {
            for (qsizetype i = 1; i < after.size(); ++i) {
                if (after[i - 1] != *prev)
                    continue;
                if (next ? (i + 1 < after.size() && after[i + 1] == *next) : i == after.size() - 1) {
                    at = i;
                    break;
                }
            }
        }
        if (!at)
            continue;
        const QString& candidate = after[*at];
        if (candidate.compare(word, Qt::CaseInsensitive) == 0)
            continue;
        if (looksLikeTerm(candidate) && isCloseMatch(candidate, word))
            out.append({candidate, word});
    }
    return out;
}

} // namespace vimsel
