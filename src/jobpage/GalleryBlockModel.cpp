#include "jobpage/GalleryBlockModel.h"

#include "jobpage/ChoiceBlockModel.h"
#include "jobpage/JobFolderFiles.h"
#include "jobpage/PageValues.h"

#include <QVariantMap>

namespace vimsel {

QVariantList GalleryBlockModel::itemList() const
{
    QVariantList out;
    for (const GalleryItem& item : m_items)
        out.append(QVariantMap{{QStringLiteral("caption"), item.caption}, {QStringLiteral("source"), item.source}});
    return out;
}

void GalleryBlockModel::setItemList(const QVariantList& items)
{
    QList<GalleryItem> list;
    for (const QVariant& item : items) {
        const QVariantMap map = item.toMap();
        list.append({map.value(QStringLiteral("caption")).toString(), map.value(QStringLiteral("source")).toString()});
    }
    if (list == m_items)
        return;
    m_items = list;
    Q_EMIT changed();
}

QString GalleryBlockModel::footer() const
{
    if (isSent() && m_picked >= 0)
        return QStringLiteral("sent");
    if (failed() && m_picked >= 0)
        return QStringLiteral("problem");
    return waiting() ? QStringLiteral("waiting") : QString();
}

QString GalleryBlockModel::footerText() const
{
    const QString which = footer();
    if (which == u"sent")
        return QStringLiteral("Sent \u201cI picked: ") + m_items.at(m_picked).caption + QStringLiteral("\u201d.");
    if (which == u"problem")
        return QStringLiteral("Couldn't carry the job on just now. Your pick is kept.");
    if (which == u"waiting")
        return waitText(QStringLiteral("pick"));
    return {};
}

QString GalleryBlockModel::retryTitle() const
{
    if (m_picked < 0 || m_picked >= m_items.size())
        return {};
    return QStringLiteral("Send ") + ChoiceBlockModel::retryLabel(m_items.at(m_picked).caption) + QStringLiteral(" again");
}

QStringList GalleryBlockModel::captions() const
{
    QStringList out;
    for (int i = 0; i < m_items.size(); ++i) {
        const bool missing = m_broken.contains(i) || sourceMissing(m_items.at(i).source);
        out.append(m_items.at(i).caption + (missing ? QStringLiteral(" \u00b7 picture didn't load") : QString()));
    }
    return out;
}

void GalleryBlockModel::pick(int index)
{
    if (!hasJob() || isSent() || index < 0 || index >= m_items.size())
        return;
    m_picked = index;
    deliver(QStringLiteral("I picked: ") + m_items.at(index).caption);
}

void GalleryBlockModel::markBroken(int index)
{
    if (m_broken.contains(index))
        return;
    m_broken.insert(index);
    Q_EMIT changed();
}

bool GalleryBlockModel::sourceMissing(const QString& source) const
{
    if (PageValues::safeLink(source))
        return false;
    if (!hasJob())
        return true;
    const std::optional<QString> file
        = JobFolderFiles::jobFile(page()->actions()->jobFolder(), QStringLiteral("output"), source, true);
    return !file || !JobFolderFiles::isShowablePicture(*file);
}

} // namespace vimsel
