#include "library/drawings/SavedDrawings.h"

#include "kit/ClockWait.h"
#include "boards/api/BoardManager.h"
#include "kit/Graphemes.h"
#include "library/drawings/DrawingCoding.h"
#include "library/exports/DrawingExport.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace vimsel {

SavedDrawings::SavedDrawings(QString folder, Services services, std::unique_ptr<DrawingExport> exporter,
                             QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_services(std::move(services)), m_export(std::move(exporter))
{
    ensurePrivateFolder(m_folder);
    load();
}

SavedDrawings::~SavedDrawings() = default;

void SavedDrawings::load()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("index.json"));
    const SafeFileReader::Result read = SafeFileReader::read(path, indexByteLimit);
    if (read.outcome == SafeFileReader::Outcome::missing)
        return;
    std::optional<QList<LibraryItem>> items = read.isRead() ? DrawingCoding::decode(read.bytes) : std::nullopt;
    if (!items) {
        m_keepAside = true;
        return;
    }
    m_items = std::move(*items);
}

void SavedDrawings::save()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("index.json"));
    ensurePrivateFolder(m_folder);
    if (m_keepAside) {
        // What could not be read goes to backups/, never under a new list.
        if (!StoreBackups(QFileInfo(m_folder).path()).keepUnreadable(path))
            return;
        m_keepAside = false;
    }
    SafeFileWriter::write(path, DrawingCoding::encode(m_items));
}

QString SavedDrawings::pictureFile(const QString& id) const
{
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull())
        return {};
    return QDir(m_folder).filePath(json::uuidText(uuid) + QStringLiteral(".png"));
}

int SavedDrawings::boardItemCount(const QString& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return int(document.object().value(QStringLiteral("items")).toArray().size());
}

QString SavedDrawings::addOrRefresh(const QString& kind, const QString& sourceID, const QString& title,
                                    const QString& question, const QString& payload)
{
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const LibraryItem& item = m_items[i];
        if (item.kind != kind || item.sourceID != sourceID || item.created.msecsTo(now) >= qint64(mergeSeconds * 1000))
            continue;
        LibraryItem refreshed = m_items.takeAt(i);
        refreshed.payload = payload;
        refreshed.title = Graphemes::left(title, LibraryItem::titleLimit);
        refreshed.created = now;
        m_items.prepend(refreshed);
        save();
        Q_EMIT changed();
        return refreshed.id;
    }
    const LibraryItem item{json::uuidText(QUuid::createUuid()),
                           kind,
                           false,
                           sourceID,
                           Graphemes::left(title, LibraryItem::titleLimit),
                           Graphemes::left(question, LibraryItem::questionLimit),
                           now,
                           payload};
    m_items.prepend(item);
    rollOff();
    save();
    Q_EMIT changed();
    return item.id;
}

void SavedDrawings::rollOff()
{
    int unstarred = 0;
    for (const LibraryItem& item : QList<LibraryItem>(m_items))
        if (!item.saved && ++unstarred > unstarredLimit)
            remove(item.id);
}

void SavedDrawings::addBoard(const QString& json, const QString& question)
{
    const std::optional<Board> board = m_services.boards ? m_services.boards->parse(json) : std::nullopt;
    if (!board)
        return;
    const QString title = board->title.isEmpty() ? QStringLiteral("Board") : board->title;
    const QString id = addOrRefresh(QLatin1String(LibraryItem::board), board->id, title, question, json);
    const QRectF display = m_services.displayUnderPointer ? m_services.displayUnderPointer() : QRectF();
    takeBoardPicture(board->id, json, id, display, boardItemCount(json));
}

void SavedDrawings::addSketch(const QString& id, const QString& title, const QString& question,
                              const QString& program, const std::optional<QImage>& picture)
{
    if (program.trimmed().isEmpty())
        return;
    const QString shown = title.isEmpty() ? QStringLiteral("3D sketch") : title;
    const QString itemID = addOrRefresh(QLatin1String(LibraryItem::sketch), id, shown, question, program);
    if (picture)
        writeThumbnail(*picture, itemID);
}

QCoro::Task<> SavedDrawings::takeBoardPicture(QString boardID, QString json, QString itemID, QRectF display,
                                              int itemCount)
{
    QPointer<SavedDrawings> self(this);
    if (hookFilled(bool(m_services.clock), "library: saved drawings", "clock"))
        co_await waitOn(*m_services.clock, itemCount * 0.32 + 1.4);
    if (!self)
        co_return;
    std::optional<QImage> picture;
    if (hookFilled(bool(m_services.grabBoardPanel), "library: saved drawings", "grab board panel")) {
        picture = co_await m_services.grabBoardPanel(boardID);
        if (!self)
            co_return;
    }
    if ((!picture || picture->isNull())
        && hookFilled(bool(m_services.boardPreview), "library: saved drawings", "board preview"))
        picture = m_services.boardPreview(json, display);
    if (picture && !picture->isNull())
        writeThumbnail(*picture, itemID);
}

void SavedDrawings::toggleStar(const LibraryItem& item)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [&](const LibraryItem& kept) { return kept.id == item.id; });
    if (found == m_items.end())
        return;
    found->saved = !found->saved;
    save();
    Q_EMIT changed();
}

void SavedDrawings::remove(const QString& id)
{
    m_items.removeIf([&](const LibraryItem& item) { return item.id == id; });
    m_thumbnails.remove(id);
    if (const QString file = pictureFile(id); !file.isEmpty())
        QFile::remove(file);
    save();
    Q_EMIT changed();
}

void SavedDrawings::deleteItem(const QString& id)
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&](const LibraryItem& item) { return item.id == id; });
    if (found == m_items.cend())
        return;
    const LibraryItem item = *found;
    m_undo = Undo{item, found - m_items.cbegin(), thumbnail(id)};
    remove(id);
    m_lastDeleted = item;
    Q_EMIT changed();
    endUndoLater(id);
}

QCoro::Task<> SavedDrawings::endUndoLater(QString id)
{
    if (!hookFilled(bool(m_services.clock), "library: saved drawings", "clock"))
        co_return;
    QPointer<SavedDrawings> self(this);
    co_await waitOn(*m_services.clock, undoSeconds);
    if (!self || !self->m_lastDeleted || self->m_lastDeleted->id != id)
        co_return;
    self->m_lastDeleted.reset();
    self->m_undo.reset();
    Q_EMIT self->changed();
}

void SavedDrawings::undoDelete()
{
    if (!m_undo)
        return;
    const Undo undo = *std::exchange(m_undo, std::nullopt);
    m_lastDeleted.reset();
    const bool back = std::any_of(m_items.cbegin(), m_items.cend(),
                                  [&](const LibraryItem& item) { return item.id == undo.item.id; });
    if (!back) {
        m_items.insert(std::min(undo.index, m_items.size()), undo.item);
        save();
        if (undo.picture)
            writeThumbnail(*undo.picture, undo.item.id);
    }
    Q_EMIT changed();
}

std::optional<QImage> SavedDrawings::thumbnail(const QString& id)
{
    if (const auto cached = m_thumbnails.constFind(id); cached != m_thumbnails.constEnd())
        return *cached;
    const QString file = pictureFile(id);
    if (file.isEmpty())
        return std::nullopt;
    const SafeFileReader::Result read = SafeFileReader::read(file, pictureByteLimit);
    if (!read.isRead())
        return std::nullopt;
    QImage picture = QImage::fromData(read.bytes, "PNG");
    if (picture.isNull())
        return std::nullopt;
    m_thumbnails.insert(id, picture);
    return picture;
}

void SavedDrawings::writeThumbnail(const QImage& picture, const QString& id)
{
    const bool listed = std::any_of(m_items.cbegin(), m_items.cend(), [&](const LibraryItem& item) { return item.id == id; });
    const QString file = pictureFile(id);
    if (!listed || file.isEmpty() || picture.isNull())
        return;
    QImage scaled = picture;
    const double ratio = std::max(1.0, picture.devicePixelRatio());
    const QSizeF points = QSizeF(picture.size()) / ratio;
    const double longer = std::max(points.width(), points.height());
    if (longer > pictureSide) {
        const QSize target = (points * (pictureSide / longer) * ratio).toSize().expandedTo(QSize(1, 1));
        scaled = picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
    }
    m_thumbnails.insert(id, scaled);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (scaled.save(&buffer, "PNG"))
        SafeFileWriter::write(file, png);
    Q_EMIT changed();
}

void SavedDrawings::exportItem(const LibraryItem& item, bool video)
{
    if (m_export)
        m_export->exportItem(item, thumbnail(item.id), video);
}

} // namespace vimsel
