#pragma once

#include "updates/UpdateFlow.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// What the update window draws for the flow's moment: the page, its texts,
// the notes, the progress card and the buttons. The view only draws these
// and hands clicks back through act().
class UpdateWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the update window")
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(int pageWidth READ pageWidth NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString notesSummary READ notesSummary NOTIFY changed)
    Q_PROPERTY(QVariantList notesSections READ notesSections NOTIFY changed)
    Q_PROPERTY(QString notesEmptyText READ notesEmptyText NOTIFY changed)
    Q_PROPERTY(bool notesScroll READ notesScroll NOTIFY changed)
    Q_PROPERTY(bool showsToggle READ showsToggle NOTIFY changed)
    Q_PROPERTY(bool toggleOn READ toggleOn NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(double progressFill READ progressFill NOTIFY changed)
    Q_PROPERTY(QString progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(QString progressNote READ progressNote NOTIFY changed)
    Q_PROPERTY(bool progressCancels READ progressCancels NOTIFY changed)
    Q_PROPERTY(bool problem READ problem NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(QString headlineFamily READ headlineFamily CONSTANT)

public:
    static constexpr int releaseWidth = 640;
    static constexpr int shortWidth = 500;
    static constexpr int scrollAfterItems = 8;
    static constexpr double notesMaxHeight = 340;

    struct Services {
        std::function<QString()> versionText;
        std::function<QDateTime()> now;
        // The engine's automatic-download switch; none without an updater.
        std::function<bool()> automaticDownloads;
        std::function<void(bool)> setAutomaticDownloads;
    };

    UpdateWindowModel(UpdateFlow& flow, Services services, QObject* parent = nullptr);

    // "release" (found, downloading, installing), "short", or "none".
    QString page() const;
    int pageWidth() const;
    QString title() const;
    QString subtitle() const;
    QString notesSummary() const;
    // [{title, items: [text, …]}, …]
    QVariantList notesSections() const;
    // The line the notes box shows instead of notes; empty when notes show.
    QString notesEmptyText() const;
    bool notesScroll() const;
    bool showsToggle() const;
    bool toggleOn() const;
    bool showsProgress() const;
    QString progressLabel() const;
    double progressFill() const;
    QString progressValue() const;
    QString progressNote() const;
    bool progressCancels() const;
    bool problem() const;
    // [{label, style: "secondary" | "brand", action}, …] left to right.
    QVariantList buttons() const;
    // The brand face once its fonts are registered, else the system face.
    QString headlineFamily() const;

    // An action's name as buttons() gives it: "install", "skip", "remind",
    // "cancelDownload", "cancelCheck", "tryAgain", "downloadAgain",
    // "openInfo", "close".
    Q_INVOKABLE void act(const QString& action);
    Q_INVOKABLE void setToggle(bool on);

    // The share of the progress track the fill covers.
    static double fill(std::optional<double> fraction);

Q_SIGNALS:
    void changed();

private:
    const UpdateRelease* release() const;

    UpdateFlow& m_flow;
    Services m_services;
};

} // namespace vimsel
