#include "actions/reply/ReplyLines.h"

#include "kit/Graphemes.h"
#include "kit/NormalForm.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

namespace vimsel::ReplyLines {

namespace {

QRegularExpression unicode(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

qint64 minuteOfDay(const QString& time)
{
    QList<qint64> numbers;
    for (const QString& piece : time.split(u':', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok, 10);
        if (ok)
            numbers << number;
    }
    if (numbers.size() != 2 || numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 || numbers[1] > 59)
        return 540;
    return numbers[0] * 60 + numbers[1];
}

std::optional<Routine> routineFromReply(const QJsonObject& object)
{
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue prompt = object.value(QStringLiteral("prompt"));
    if (!name.isString() || !prompt.isString())
        return std::nullopt;
    Routine routine; // with a new id
    routine.name = name.toString();
    routine.prompt = prompt.toString();
    const QJsonValue time = object.value(QStringLiteral("time"));
    routine.minuteOfDay = minuteOfDay(time.isString() ? time.toString() : QStringLiteral("09:00"));
    QSet<qint64> weekdays;
    for (const QJsonValue& day : object.value(QStringLiteral("weekdays")).toArray()) {
        const double value = day.toDouble(-1);
        if (day.isDouble() && value >= 1 && value <= 7 && value == double(qint64(value)))
            weekdays.insert(qint64(value));
    }
    routine.weekdays = weekdays.isEmpty() ? QSet<qint64>{2, 3, 4, 5, 6} : weekdays;
    routine.mode = object.value(QStringLiteral("agent")).toBool(false) ? Routine::Mode::agent : Routine::Mode::answer;
    routine.useScreen = object.value(QStringLiteral("use_screen")).toBool(false);
    routine.enabled = true;
    routine.failures = 0;
    routine.lastRun.reset();
    routine.lastResult.reset();
    return routine;
}

std::optional<QUrl> siteURL(const QString& name)
{
    static const QHash<QString, QString> hosts{
        {QStringLiteral("youtube"), QStringLiteral("www.youtube.com")},
        {QStringLiteral("gmail"), QStringLiteral("mail.google.com")},
        {QStringLiteral("google"), QStringLiteral("www.google.com")},
        {QStringLiteral("googledrive"), QStringLiteral("drive.google.com")},
        {QStringLiteral("googledocs"), QStringLiteral("docs.google.com")},
        {QStringLiteral("googlecalendar"), QStringLiteral("calendar.google.com")},
        {QStringLiteral("chatgpt"), QStringLiteral("chatgpt.com")},
        {QStringLiteral("claude"), QStringLiteral("claude.ai")},
        {QStringLiteral("twitter"), QStringLiteral("x.com")},
        {QStringLiteral("x"), QStringLiteral("x.com")},
        {QStringLiteral("whatsapp"), QStringLiteral("web.whatsapp.com")},
        {QStringLiteral("netflix"), QStringLiteral("www.netflix.com")},
        {QStringLiteral("upwork"), QStringLiteral("www.upwork.com")},
        {QStringLiteral("linkedin"), QStringLiteral("www.linkedin.com")},
        {QStringLiteral("github"), QStringLiteral("github.com")},
        {QStringLiteral("reddit"), QStringLiteral("www.reddit.com")},
        {QStringLiteral("facebook"), QStringLiteral("www.facebook.com")},
        {QStringLiteral("instagram"), QStringLiteral("www.instagram.com")},
        {QStringLiteral("notion"), QStringLiteral("www.notion.so")},
        {QStringLiteral("figma"), QStringLiteral("www.figma.com")},
        {QStringLiteral("linear"), QStringLiteral("linear.app")},
        {QStringLiteral("amazon"), QStringLiteral("www.amazon.com")},
        {QStringLiteral("spotify"), QStringLiteral("open.spotify.com")},
    };
    static const QRegularExpression space = unicode(QStringLiteral("\\s"));
    const auto host = hosts.constFind(name.toLower().remove(space));
    if (host == hosts.constEnd())
        return std::nullopt;
    return QUrl(QStringLiteral("https://") + *host);
}

bool sameSourceHost(const QUrl& kept, const QUrl& url)
{
    const QString a = kept.host();
    const QString b = url.host();
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return a == b;
}

std::optional<QDateTime> endIfAfterStart(const QDateTime& start, const std::optional<QDateTime>& end)
{
    if (end && *end > start)
        return end;
    return std::nullopt;
}

QString folded(const QString& text)
{
    static const QRegularExpression marks = unicode(QStringLiteral("\\p{Mn}+"));
    return NormalForm::of(text, QString::NormalizationForm_D).remove(marks).toCaseFolded();
}

std::optional<qsizetype> helperIndex(const QString& name, const QStringList& helperNames)
{
    const QString wanted = folded(name).trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < helperNames.size(); ++i) {
        const QString helper = folded(helperNames[i]);
        if (!helper.isEmpty() && (helper.contains(wanted) || wanted.contains(helper)))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> seenText(const QString& text, bool pageOrJobs)
{
    static const QRegularExpression brackets = unicode(QStringLiteral("[\\[\\]{}<>\\n\\r]"));
    static const QRegularExpression unusual = unicode(QStringLiteral("[^\\p{L}\\p{N} '-]"));
    static const QRegularExpression spaces = unicode(QStringLiteral("\\s+"));
    QString seen = QString(text).replace(brackets, QStringLiteral(" ")).trimmed();
    if (!pageOrJobs) {
        if (seen.isEmpty())
            return std::nullopt;
        return Graphemes::left(seen, 140);
    }
    seen = seen.replace(unusual, QStringLiteral(" ")).replace(spaces, QStringLiteral(" ")).trimmed();
    const qsizetype words = seen.split(u' ', Qt::SkipEmptyParts).size();
    if (words < 2 || words > 12 || Graphemes::count(seen) > 80)
        return std::nullopt;
    return seen;
}

} // namespace vimsel::ReplyLines
