#include "jobpage/TodoBlockModel.h"

#include "jobpage/JobFolderFiles.h"
#include "jobpage/PageValues.h"
#include "jobs/JobTmpFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vimsel {

namespace {

// The ticks file as an object of integer arrays; empty when it is missing,
// too large, or anything else.
QJsonObject readTicks(const QString& jobFolder)
{
    const SafeFileReader::Result read = JobTmpFolder(jobFolder).read(TodoBlockModel::stateFile, TodoBlockModel::stateLimit);
    if (!read.isRead())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isArray())
            return {};
        for (const QJsonValue& value : it.value().toArray()) {
            const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
            if (!value.isDouble() || !std::isfinite(number) || number != std::trunc(number)
                || std::abs(number) > std::numeric_limits<int>::max())
                return {};
        }
    }
    return object;
}

} // namespace

QString TodoBlockModel::stateKey() const
{
    const QString text = m_title + QChar(0x1F) + m_items.join(QChar(0x1E));
    return QString::number(PageValues::stableHash(text), 16);
}

QVariantList TodoBlockModel::ticks() const
{
    QList<int> sorted(m_checked.cbegin(), m_checked.cend());
    std::sort(sorted.begin(), sorted.end());
    QVariantList out;
    for (const int index : sorted)
        out.append(index);
    return out;
}

void TodoBlockModel::loadTicks()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QString folder = page() ? page()->actions()->jobFolder() : QString();
    if (folder.isEmpty()
        || !JobFolderFiles::jobFile(folder, QStringLiteral("tmp"), QString::fromLatin1(stateFile), false))
        return;
    const QJsonArray ticked = readTicks(folder).value(stateKey()).toArray();
    for (const QJsonValue& value : ticked) {
        const int index = value.toInt(-1);
        if (index >= 0 && index < m_items.size())
            m_checked.insert(index);
    }
    Q_EMIT changed();
}

void TodoBlockModel::toggle(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    if (!m_checked.remove(index))
        m_checked.insert(index);
    saveTicks();
    Q_EMIT changed();
}

void TodoBlockModel::saveTicks()
{
    const QString folder = page() ? page()->actions()->jobFolder() : QString();
    if (!m_loaded || folder.isEmpty()
        || !JobFolderFiles::jobFile(folder, QStringLiteral("tmp"), QString::fromLatin1(stateFile), false))
        return;
    QJsonObject object = readTicks(folder);
    QList<int> sorted(m_checked.cbegin(), m_checked.cend());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray ticked;
    for (const int index : sorted)
        ticked.append(index);
    object.insert(stateKey(), ticked);
    if (object.size() > memberLimit)
        object = QJsonObject{{stateKey(), ticked}};
    JobFolderFiles::writeTmp(folder, QString::fromLatin1(stateFile), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace vimsel
