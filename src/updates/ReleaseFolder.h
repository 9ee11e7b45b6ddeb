#pragma once

#include <QString>

#include <optional>

namespace vimsel {

// A release folder: `release.json` ({"version","build","platform"}) on top
// and the program as `bin/vimsel`, owned by the user. Only a program run
// from such a folder updates itself. Updates are staged in new sibling
// folders ".<name>.update-XXXXXX" and swapped in with one atomic exchange.
class ReleaseFolder {
public:
    struct Release {
        QString version;
        QString build;
        QString platform;

        friend bool operator==(const Release&, const Release&) = default;
    };
    enum class Swap { done, refused, failed };

    static constexpr qint64 maxReleaseFileBytes = 4096;

    // The folder the running program `executable` stands in, when it is a
    // release folder of ours; `whyNot` says why not.
    static std::optional<ReleaseFolder> of(const QString& executable, QString* whyNot = nullptr);
    // The release a tree says it holds: none without a readable
    // release.json, or without `bin/vimsel` as a regular executable file.
    static std::optional<Release> readTree(const QString& tree);

    const QString& root() const { return m_root; }
    const Release& release() const { return m_release; }
    QString executable() const;

    // A new private staging folder beside the root; none (with errno set)
    // when the parent refuses it.
    std::optional<QString> makeStaging() const;
    // Swaps `tree` and the root in one step: afterwards `tree` holds the
    // old tree. `refused` when the file system does not exchange folders.
    Swap exchange(const QString& tree) const;
    // Removes staging folders left beside the root; returns how many.
    int removeLeftovers() const;
    // Removes one folder tree without following links.
    static bool removeTree(const QString& folder);

private:
    ReleaseFolder(QString root, Release release) : m_root(std::move(root)), m_release(std::move(release)) {}
    QString stagingPrefix() const;

    QString m_root;
    Release m_release;
};

} // namespace vimsel
