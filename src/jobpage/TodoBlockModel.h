#pragma once

#include "jobpage/PageBoundModel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A to-do list for the user: ticks kept in the job's tmp/todo-state.json
// under the list's key, never told to the job.
class TodoBlockModel : public PageBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QStringList items MEMBER m_items NOTIFY changed)
    Q_PROPERTY(int tickedCount READ tickedCount NOTIFY changed)
    // The ticked items' indices, in ascending order.
    Q_PROPERTY(QVariantList ticks READ ticks NOTIFY changed)

public:
    static constexpr const char* stateFile = "todo-state.json";
    static constexpr qint64 stateLimit = 200000;
    static constexpr qsizetype memberLimit = 100;

    using PageBoundModel::PageBoundModel;

    // FNV-1a 64 of the title, U+001F and the items joined with U+001E, in hex.
    QString stateKey() const;
    int tickedCount() const { return int(m_checked.size()); }
    bool isTicked(int index) const { return m_checked.contains(index); }
    QVariantList ticks() const;

    // Fills the ticks from the file, once.
    Q_INVOKABLE void loadTicks();
    Q_INVOKABLE void toggle(int index);
    void saveTicks();

private:
    QString m_title;
    QStringList m_items;
    QSet<int> m_checked;
    bool m_loaded = false;
};

} // namespace vimsel
