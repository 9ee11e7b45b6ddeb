#pragma once

#include "cloud/LibrarySkill.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

class CloudService;
class Store;

// The account's skills library on the Skills page: the entries fetched on
// every showing (one section per showing), which of them the user has, and
// adding one at a time. A failed fetch or add says so in the status line.
class CloudSkillsSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Skills page")
    // Each {slug, name, summary, added, busy}.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)

public:
    CloudSkillsSection(Store& store, CloudService& cloud, QObject* parent = nullptr);

    QVariantList items() const;
    // "Loading the skills library…" shows: nothing fetched and no status.
    bool loading() const { return m_items.isEmpty() && m_status.isEmpty(); }
    QString status() const { return m_status; }
    bool failed() const { return m_failed; }
    bool adding() const { return m_busy.has_value(); }
    // Whether the user has a skill of that name, ignoring case.
    bool isAdded(const LibrarySkill& entry) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void add(const QString& slug);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runLoad(QPointer<CloudSkillsSection> self, QPointer<CloudService> cloud);
    // Stores the skill even when the section has gone meanwhile.
    static QCoro::Task<> runAdd(QPointer<CloudSkillsSection> self, QPointer<CloudService> cloud, Store* store,
                                LibrarySkill entry);

    Store& m_store;
    QPointer<CloudService> m_cloud;
    QList<LibrarySkill> m_items;
    QString m_status;
    bool m_failed = false;
    std::optional<QString> m_busy;
};

} // namespace vimsel
