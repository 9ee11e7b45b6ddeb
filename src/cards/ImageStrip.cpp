/*
 * Keeps the state behind a pageable row of thumbnails: the list, the first index shown, the
 * hovered index and a load state and picture per entry. setImages resets all of it and starts one
 * load per picture; a load writes its result back by index and signals that index. Paging and
 * hovering change only the indices and emit changed, from which the view reads the row, caption
 * and counter again.
 */
#include "cards/ImageStrip.h"

#include "cards/AnswerCard.h"
#include "cards/api/WebLookups.h"
#include "store/DiagnosticLog.h"

#include <QPointer>

namespace vimsel {

namespace {

constexpr double thumbnailSeconds = 8;
constexpr qint64 thumbnailBytes = 6'000'000;

} // namespace

ImageStrip::ImageStrip(WebLookups* lookups, std::function<void(const QUrl&)> openLink, QObject* parent)
    : QObject(parent), m_lookups(lookups), m_openLink(std::move(openLink))
{
}

void ImageStrip::setImages(const QList<WebImage>& images)
{
    // Loads still running for the previous list hold the old number and drop their results when
    // they resume.
    ++m_generation;
    m_images = images;
    m_first = 0;
    m_hovered = -1;
    // Both lists get their full length before the loads start, because a load writes by index and
    // one without a download finishes inside the loop below.
    m_states = QList<Thumbnail>(images.size(), Thumbnail::Loading);
    m_thumbnails = QList<QImage>(images.size());
    Q_EMIT changed();
    for (int i = 0; i < m_images.size(); ++i)
        load(QPointer<ImageStrip>(this), m_generation, i, m_images.at(i).thumbnail);
}

QCoro::Task<> ImageStrip::load(QPointer<ImageStrip> self, int generation, int index, QUrl url)
{
    std::optional<QImage> image;
    WebLookups* lookups = self->m_lookups;
    const std::stop_token unstoppable;
    if (lookups && AnswerCard::opensLink(url)) {
        auto download = lookups->downloadImage(url, thumbnailSeconds, thumbnailBytes, unstoppable);
        image = co_await download;
    }
    // During the await the strip may have been destroyed or given a new list, where this index
    // means another picture. A load begun as generation 4 stops here once setImages has moved on
    // to 5.
    if (!self || self->m_generation != generation)
        co_return;
    self->m_states[index] = image && !image->isNull() ? Thumbnail::Loaded : Thumbnail::Failed;
    if (image)
        self->m_thumbnails[index] = *image;
    Q_EMIT self->thumbnailChanged(index);
}

QVariantList ImageStrip::shown() const
{
    QVariantList indices;
    // Near the end fewer than four remain: with 5 pictures and first at 3 this gives 3 and 4.
    for (int i = m_first; i < m_images.size() && i < m_first + maxShown; ++i)
        indices.append(i);
    return indices;
}

QString ImageStrip::caption() const
{
    if (m_hovered < 0 || m_hovered >= m_images.size())
        return QStringLiteral("Click a photo to open where it's from.");
    return m_images.at(m_hovered).credit + QStringLiteral(" \u00b7 click to open it");
}

QString ImageStrip::counter() const
{
    const int count = static_cast<int>(m_images.size());
    // Counts by page, not by maxShown, so the peeking fourth picture is left out: 7 pictures read
    // "1 to 3 of 7", then "4 to 6 of 7", then "7 to 7 of 7".
    return QStringLiteral("%1 to %2 of %3").arg(m_first + 1).arg(std::min<int>(m_first + page, count)).arg(count);
}

void ImageStrip::back()
{
    if (!canGoBack())
        return;
    m_first = std::max(m_first - page, 0);
    Q_EMIT changed();
}

void ImageStrip::forward()
{
    if (!canGoForward())
        return;
    m_first = std::min(std::max<int>(static_cast<int>(m_images.size()) - 1, 0), m_first + page);
    Q_EMIT changed();
}

void ImageStrip::enter(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_hovered = index;
    Q_EMIT changed();
}

void ImageStrip::leave(int index)
{
    // Enter and leave may arrive out of order when the pointer crosses to a neighbour: after
    // enter(2), a late leave(1) must not clear the hover on 2.
    if (m_hovered != index)
        return;
    m_hovered = -1;
    Q_EMIT changed();
}

void ImageStrip::open(int index)
{
    // The index is tested first, so hookFilled is reached only for a real picture. Calling an
    // empty std::function would throw.
    if (index < 0 || index >= m_images.size()
        || !hookFilled(bool(m_openLink), "cards: the image strip", "open link"))
        return;
    const WebImage& image = m_images.at(index);
    const QUrl target = image.page.value_or(image.full);
    if (AnswerCard::opensLink(target))
        m_openLink(target);
}

QString ImageStrip::title(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index).title : QString();
}

int ImageStrip::thumbnailState(int index) const
{
    return index >= 0 && index < m_states.size() ? static_cast<int>(m_states.at(index))
                                                  : static_cast<int>(Thumbnail::Failed);
}

QImage ImageStrip::thumbnail(int index) const
{
    return index >= 0 && index < m_thumbnails.size() ? m_thumbnails.at(index) : QImage();
}

} // namespace vimsel
