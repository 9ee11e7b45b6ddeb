#pragma once

#include "jobs/Job.h"
#include "store/Helper.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

namespace platform {
class LocaleDateFormat;
}

// The rail's task card for one helper: its header, the task field's rule,
// its newest runs and the footer. Starting a task hands it to the
// assistant's background-job entry; the card stays open.
class HelperCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the helper rail")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString fieldTitle READ fieldTitle NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(int avatarSize READ avatarSize NOTIFY changed)
    Q_PROPERTY(int done READ done NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)
    Q_PROPERTY(QString remembersText READ remembersText NOTIFY changed)

public:
    static constexpr qsizetype titleLimit = 40;
    static constexpr int recentLimit = 4;

    struct Hooks {
        // title, brief, helper: the assistant's background-job entry; false
        // when there is no assistant.
        std::function<bool(const QString&, const QString&, const Helper&)> startJob;
        std::function<void(const QUuid&)> openJobPage;
        std::function<void(const Helper&)> openFolder;
        std::function<void()> openSettings;
        std::function<void()> close;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        platform::LocaleDateFormat* dates = nullptr;
        QString locale;
    };

    explicit HelperCardModel(Hooks hooks, QObject* parent = nullptr);

    // The helper, its newest runs (newest first; the first 4 are kept) and
    // how many facts it remembers.
    void show(const Helper& helper, const QList<Job>& recent, int remembers);
    const Helper& helper() const { return m_helper; }

    QString name() const;
    QString symbol() const { return m_helper.symbol; }
    QString subtitle() const;
    QString placeholder() const;
    QString fieldTitle() const;
    bool working() const { return m_working.has_value(); }
    int avatarSize() const { return working() ? 26 : 36; }
    int done() const;
    int total() const;
    QVariantList recent() const;
    QString remembersText() const;

    // More than 2 characters once spaces and tabs are trimmed.
    Q_INVOKABLE static bool canStart(const QString& task);
    // Starts the task; true when the field is to be cleared.
    Q_INVOKABLE bool start(const QString& task);
    Q_INVOKABLE void openRun(const QString& id);
    Q_INVOKABLE void openFolder();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void close();

    // "Now" without a date; a relative phrase within 20 hours; then the
    // weekday within 6 days, "Last week" to 13, else day and month.
    static QString runWhenLabel(const std::optional<QDateTime>& date, const QDateTime& now,
                                platform::LocaleDateFormat& dates, const QString& locale = {});

Q_SIGNALS:
    void changed();

private:
    Hooks m_hooks;
    Helper m_helper;
    QList<Job> m_recent;
    std::optional<Job> m_working;
    int m_remembers = 0;
};

} // namespace vimsel
