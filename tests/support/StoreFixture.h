/*
 * Keeps the data, preferences and trash of a store test side by side in one temporary folder. Each
 * open() builds a new Store over the same three, so a test can look at what an earlier store left
 * behind, while the file helpers reach the data folder directly, past the store.
 */
#pragma once

#include "FakeFileTrash.h"
#include "TempDataFolder.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <memory>

namespace vimsel::test {

// A data folder with its own preferences and trash, and stores opened over it.
struct StoreFixture {
    // Stays the first member: the ones below take their paths from it while being initialised, and
    // it is destroyed after them.
    TempDataFolder folder;
    QString dataPath = folder.file("data");
    Preferences preferences{folder.file("config/preferences.conf")};
    FakeFileTrash trash{makeFolder(folder.file("trash"))};

    std::unique_ptr<Store> open(bool onDeviceModelAvailable = false)
    {
        return std::make_unique<Store>(dataPath, Store::Services{preferences, trash, onDeviceModelAvailable});
    }

    QString file(const QString& name) const { return QDir(dataPath).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const { folder.writeFile("data/" + name, bytes); }
    QByteArray read(const QString& name) const { return folder.readFile("data/" + name); }
    // A missing file or invalid JSON gives a null document.
    QJsonDocument readJson(const QString& name) const { return QJsonDocument::fromJson(read(name)); }
    QStringList backups() const { return QDir(file("backups")).entryList(QDir::Files, QDir::Name); }

    static QString makeFolder(const QString& path)
    {
        QDir().mkpath(path);
        return path;
    }
};

} // namespace vimsel::test
