#pragma once

#include "helpers/api/HelperStore.h"
#include "store/ConfinedPath.h"
#include "store/StoreFile.h"

#include <QDateTime>

#include <functional>

namespace vimsel {

namespace platform {
class FileTrash;
}

// The helper store on disk: helpers.json and one folder per helper, named
// by the slug of its name and its id, holding MEMORY.md, output/ and runs/.
// First start seeds Scout, Builder and Writer; an undecodable helpers.json
// is kept aside before the presets replace it.
class HelperFolders final : public HelperStore {
    Q_OBJECT

public:
    static constexpr qsizetype slugLimit = 60;
    static constexpr qsizetype runTitleLimit = 40;

    // `dataFolder` is the data folder (the helpers live in its "helpers");
    // `now` gives the local time of day stamps and run folders.
    HelperFolders(const QString& dataFolder, platform::FileTrash& trash,
                  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); },
                  QObject* parent = nullptr);

    QList<Helper> helpers() const override { return m_helpers; }
    QString root() const override { return m_root; }
    bool add(const Helper& helper) override;
    bool update(const QUuid& id, const std::function<void(Helper&)>& change) override;
    bool remove(const QUuid& id) override;
    QString folder(const Helper& helper) const override;
    QString makeRunFolder(const Helper& helper, const QString& title) override;
    QString memory(const Helper& helper) const override;
    void remember(const QString& text, const Helper& helper) override;

    // The folder and its output/, and an empty MEMORY.md when none exists;
    // false when the helpers folder or the helper's is not a folder of its
    // own (a link), and then nothing is made.
    bool ensureFolder(const Helper& helper) const;

    // Lower case, every run of characters that are neither letters nor
    // digits one "-", none at the ends; "helper" when nothing is left.
    static QString slug(const QString& text);
    // Scout, Builder and Writer, pinned.
    static QList<Helper> presets(const QDateTime& now);

private:
    // As ensureFolder() and helperFolder(), in the helpers folder `root`:
    // callable on the store's writer, as nothing of the store is read.
    static bool ensureFolderIn(const QString& root, const Helper& helper);
    static std::optional<ConfinedPath> helperFolderIn(const QString& root, const Helper& helper);
    bool save(const QList<Helper>& list);
    static QByteArray encode(const QList<Helper>& list);
    // The helper's folder in the helpers folder: the one whose name ends
    // with its id, else a free name made of its name and id; once the
    // launch's folders are made.
    std::optional<ConfinedPath> helperFolder(const Helper& helper) const;
    void publish(QList<Helper> list);
    QString memoryPath(const Helper& helper) const;

    QString m_dataFolder;
    QString m_root;
    platform::FileTrash& m_trash;
    std::function<QDateTime()> m_now;
    StoreFile m_file;
    QList<Helper> m_helpers;
};

} // namespace vimsel
