#include "jobs/api/JobLoad.h"

namespace vimsel {

namespace {

QString countWord(int count)
{
    static const char* const words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    return count >= 1 && count <= 10 ? QString::fromLatin1(words[count - 1]) : QString::number(count);
}

QString jobs(int count)
{
    return countWord(count) + (count == 1 ? QStringLiteral(" job is") : QStringLiteral(" jobs are"));
}

QString loadSentence(const JobLoad& load)
{
    if (load.waiting == 0)
        return jobs(load.running) + QStringLiteral(" already running.");
    if (load.running == 0)
        return jobs(load.waiting) + QStringLiteral(" already waiting.");
    return jobs(load.running) + QStringLiteral(" running and ") + countWord(load.waiting)
        + (load.waiting == 1 ? QStringLiteral(" is waiting.") : QStringLiteral(" are waiting."));
}

} // namespace

QString JobLoad::refusal() const
{
    QString first = loadSentence(*this);
    first[0] = first[0].toUpper();
    return first + QStringLiteral(" I'll be able to take this one when one of them finishes.");
}

QString JobLoad::refusalClause() const
{
    return loadSentence(*this);
}

} // namespace vimsel
