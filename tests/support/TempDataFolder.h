#pragma once

#include <QTemporaryDir>
#include <QString>
#include <QStringList>

namespace vimsel::test {

// A fresh data folder for one test; VIMSEL_DATA_DIR points at it while the
// fixture lives, and the folder is removed afterwards.
class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    void writeFile(const QString& name, const QByteArray& content) const;
    QByteArray readFile(const QString& name) const;
    // Removes everything in the folder but the entries named in `keep`
    // (links themselves, never what they point at); false when something
    // could not be removed.
    bool empty(const QStringList& keep = {}) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace vimsel::test
