#include "jobpage/EventBlockModel.h"

#include "jobpage/CalendarFile.h"
#include "jobpage/JobFolderFiles.h"

#include <QLocale>

namespace vimsel {

QString EventBlockModel::dayAndTime(const QDateTime& moment) const
{
    const QDateTime local = moment.toLocalTime();
    platform::LocaleDateFormat* dates = page() ? page()->dates() : nullptr;
    const QString day = dates ? dates->format(local, QStringLiteral("EEEdMMM"))
                              : QLocale().toString(local.date(), QStringLiteral("ddd d MMM"));
    return day + QStringLiteral(", ") + QLocale().toString(local.time(), QLocale::ShortFormat);
}

QString EventBlockModel::whenText() const
{
    QString text = dayAndTime(m_start);
    if (m_end.isValid() && !m_end.isNull())
        text += QStringLiteral(" \u2013 ") + dayAndTime(m_end.toDateTime());
    return text;
}

void EventBlockModel::addToCalendar()
{
    const QString folder = page() ? page()->actions()->jobFolder() : QString();
    const QString name = CalendarFile::fileName(m_title);
    const std::optional<QString> file
        = folder.isEmpty() ? std::nullopt : JobFolderFiles::jobFile(folder, QStringLiteral("tmp"), name, false);
    const std::optional<QDateTime> end
        = m_end.isValid() && !m_end.isNull() ? std::optional(m_end.toDateTime()) : std::nullopt;
    const std::optional<QString> location
        = m_location.isValid() && !m_location.isNull() ? std::optional(m_location.toString()) : std::nullopt;
    const bool written = file
        && JobFolderFiles::writeTmp(folder, name,
                                    CalendarFile::text(m_title, m_start, end, location, QDateTime::currentDateTimeUtc())
                                        .toUtf8());
    m_failed = !written;
    if (written)
        page()->actions()->openFile(*file);
    Q_EMIT changed();
}

} // namespace vimsel
