#pragma once

#include "jobs/Job.h"
#include "store/Helper.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class HelperStore;
class Preferences;

namespace platform {
class LocaleDateFormat;
}

// "Recent jobs no helper did": finished jobs started without a helper,
// each given to a helper's memory or dismissed; the last gift can be
// undone. What was organised is kept in the "organizedJobs" preference.
class JobOrganizerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Helpers page")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantList candidates READ candidateRows NOTIFY changed)
    Q_PROPERTY(QVariantList helpers READ helperChoices NOTIFY changed)
    Q_PROPERTY(QString givenLine READ givenLine NOTIFY changed)
    Q_PROPERTY(QString givenDetail READ givenDetail NOTIFY changed)

public:
    static constexpr int candidateLimit = 5;
    static constexpr int keptIds = 200;
    static constexpr qsizetype resultLimit = 220;
    static constexpr qsizetype roleLimit = 40;

    struct Inputs {
        HelperStore* store = nullptr;
        Preferences* preferences = nullptr;
        // The data folder, where an unreadable memory file is kept aside.
        QString dataFolder;
        // Every job, newest first, and a job's folder.
        std::function<QList<Job>()> jobs;
        std::function<QString(const Job&)> folder;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        platform::LocaleDateFormat* dates = nullptr;
    };

    explicit JobOrganizerModel(Inputs inputs, QObject* parent = nullptr);

    QList<Job> candidates() const;
    bool shown() const;
    QVariantList candidateRows() const;
    QVariantList helperChoices() const;
    QString givenLine() const;
    QString givenDetail() const;

    Q_INVOKABLE void give(const QString& job, const QString& helper);
    Q_INVOKABLE void dismiss(const QString& job);
    Q_INVOKABLE void undo();
    // The jobs or helpers changed.
    Q_INVOKABLE void reload();

    // "Earlier job “title”: <first result line> (folder: <path>)".
    static QString note(const Job& job, const QString& folder);
    // The memory text without the last line that holds the note; none when
    // no line does.
    static std::optional<QString> removingMemoryLine(const QString& note, const QString& memory);
    // "Yesterday · 2 files".
    static QString detail(const Job& job, const QDateTime& now, platform::LocaleDateFormat& dates);

Q_SIGNALS:
    void changed();

private:
    struct Gift {
        Helper helper;
        Job job;
        QString note;
    };

    QStringList organized() const;
    void storeOrganized(const QStringList& ids);
    std::optional<Job> job(const QString& id) const;

    Inputs m_in;
    std::optional<Gift> m_given;
};

} // namespace vimsel
