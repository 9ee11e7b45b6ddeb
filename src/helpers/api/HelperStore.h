#pragma once

#include "store/Helper.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

class Preferences;

// The one owner of the helper list (helpers.json) and of everything below
// the helpers folder: each helper's folder, memory file and run folders.
// Main thread; file work happens on the caller's thread. A change is
// published (helpersChanged) only after it was written.
class HelperStore : public QObject {
    Q_OBJECT

public:
    // The size MEMORY.md is kept within, and how much of its end a run's
    // prompt gets.
    static constexpr qint64 memoryLimit = 40960;
    static constexpr qint64 promptMemoryBytes = 6144;
    // The rail shows the first pinned ones.
    static constexpr qsizetype railLimit = 8;

    using QObject::QObject;

    virtual QList<Helper> helpers() const = 0;
    // The helpers folder.
    virtual QString root() const = 0;

    // Appends a helper whose id is not stored yet; false when it is, or when
    // the list could not be saved.
    virtual bool add(const Helper& helper) = 0;
    // Changes the stored record with this id; false when there is none or
    // the list could not be saved.
    virtual bool update(const QUuid& id, const std::function<void(Helper&)>& change) = 0;
    // Removes the helper and moves its folder to the Bin; false when there
    // is none or the list could not be saved.
    virtual bool remove(const QUuid& id) = 0;

    // The helper's folder, found by the id at the end of its name; creates
    // nothing.
    virtual QString folder(const Helper& helper) const = 0;
    // A new run folder (with output/ and tmp/) for a task of the helper.
    virtual QString makeRunFolder(const Helper& helper, const QString& title) = 0;
    // The end of MEMORY.md for a run's prompt; "" when nothing is saved.
    virtual QString memory(const Helper& helper) const = 0;
    // Appends one dated line to MEMORY.md.
    virtual void remember(const QString& text, const Helper& helper) = 0;

    std::optional<Helper> helper(const QUuid& id) const;
    // "Name — role", one line per helper; "" without helpers.
    QString roster() const;
    QStringList names() const;
    // The first pinned helpers, in stored order.
    QList<Helper> pinnedHelpers() const;

    // The "helperDock" preference; on unless it holds false.
    static bool dockEnabled(const Preferences& preferences);

Q_SIGNALS:
    void helpersChanged();
};

} // namespace vimsel
