#include "meetings/api/MeetingTitles.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "kit/TextTrim.h"
#include "kit/TimestampText.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

namespace {

const QString recoveredEnding = QStringLiteral(" (recovered)");

bool isDatedPlaceholder(const QString& title)
{
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    return title.startsWith(QStringLiteral("Meeting ")) && title.contains(fourDigits);
}

QString withoutRecovered(const QString& title)
{
    return title.endsWith(recoveredEnding) ? title.chopped(recoveredEnding.size()) : title;
}

} // namespace

bool MeetingTitles::isAutomaticCallTitle(const QString& title)
{
    static const QStringList names{
        QStringLiteral("zoom"),         QStringLiteral("zoom meeting"),    QStringLiteral("zoom webinar"),
        QStringLiteral("zoom workplace"), QStringLiteral("meet"),          QStringLiteral("google meet"),
        QStringLiteral("google meet call"), QStringLiteral("microsoft teams"), QStringLiteral("teams"),
        QStringLiteral("teams call"),   QStringLiteral("teams meeting"),   QStringLiteral("facetime"),
        QStringLiteral("facetime call"), QStringLiteral("slack"),          QStringLiteral("slack huddle"),
        QStringLiteral("huddle"),       QStringLiteral("call"),            QStringLiteral("meeting"),
    };
    static const QRegularExpression roomCode(QStringLiteral("^[a-z]{3}-[a-z]{4}-[a-z]{3}$"));
    const QString lower = title.trimmed().toLower();
    return lower.isEmpty() || names.contains(lower) || lower.startsWith(QStringLiteral("zoom meeting"))
        || lower.startsWith(QStringLiteral("zoom webinar")) || roomCode.match(lower).hasMatch();
}

QString MeetingTitles::defaultCallTitle(const std::optional<QString>& app, const QDateTime& date)
{
    const QString time = shortTime(date);
    const QString name = app.value_or(QString()).trimmed();
    if (name.isEmpty())
        return QStringLiteral("Call at ") + time;
    if (*app == QStringLiteral("Slack"))
        return QStringLiteral("Slack huddle at ") + time;
    if (*app == QStringLiteral("Microsoft Teams"))
        return QStringLiteral("Teams call at ") + time;
    return OutsideText::isolated(Graphemes::left(name, 30)) + QStringLiteral(" call at ") + time;
}

QString MeetingTitles::callTitle(const std::optional<QString>& title, const std::optional<QString>& app,
                                 const QDateTime& date)
{
    const QString trimmed = title.value_or(QString()).trimmed();
    if (isAutomaticCallTitle(trimmed))
        return defaultCallTitle(app, date);
    return Graphemes::left(trimmed, 120);
}

bool MeetingTitles::isDefaultMeetingTitle(const QString& title)
{
    // "Call at 9:05" starts with a capital: the words are matched in any case.
    static const QRegularExpression callAt(
        QStringLiteral("^(.{1,40} )?(call|huddle) at \\d{1,2}[:.]\\d{2}(\\s?[AaPp]\\.?\\s?[Mm]\\.?)?$"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = withoutRecovered(trimmedSpaces(title));
    return isDatedPlaceholder(trimmed) || callAt.match(trimmed).hasMatch() || isAutomaticCallTitle(trimmed);
}

QString MeetingTitles::meetingDisplayTitle(const Meeting& meeting)
{
    const bool recovered = meeting.title.endsWith(recoveredEnding);
    if (!isDatedPlaceholder(withoutRecovered(meeting.title)))
        return meeting.title;
    return defaultCallTitle(meeting.app, meeting.date) + (recovered ? recoveredEnding : QString());
}

QString MeetingTitles::liveMeetingTitle(const std::optional<QString>& pendingTitle,
                                        const std::optional<QString>& appHint,
                                        const std::optional<QDateTime>& startedAt)
{
    if (pendingTitle && !pendingTitle->isEmpty())
        return *pendingTitle;
    return defaultCallTitle(appHint, startedAt.value_or(QDateTime::currentDateTime()));
}

QString MeetingTitles::videoWindowName(const std::optional<QString>& app)
{
    if (!app || app->isEmpty())
        return QStringLiteral("meeting window");
    if (*app == QStringLiteral("Google Meet"))
        return QStringLiteral("Meet window");
    if (*app == QStringLiteral("Microsoft Teams"))
        return QStringLiteral("Teams window");
    return OutsideText::isolated(*app) + QStringLiteral(" window");
}

QString MeetingTitles::videoSizeText(qint64 bytes)
{
    if (bytes >= 1'000'000'000)
        return QString::asprintf("%.1f GB", double(bytes) / 1e9);
    return QString::number(std::max<qint64>(bytes / 1'000'000, 1)) + QStringLiteral(" MB");
}

QString MeetingTitles::shortTime(const QDateTime& date)
{
    const QLocale locale;
    const QTime time = date.toLocalTime().time();
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Qt's C locale writes seconds in its short style, which no title rule reads.
    if (format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm");
    return locale.toString(time, format);
}

QString MeetingTitles::durationText(double seconds)
{
    const qint64 whole = wholeSeconds(seconds);
    if (whole < 3600)
        return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60);
}

} // namespace vimsel
