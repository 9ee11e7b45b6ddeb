#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vimsel {

class SetupAccess;

// "What agents can reach" on the Setup page: what background jobs and
// helpers inherit from Vimsel, each row allowed or not with its button.
// Rows are made afresh on every read and at each of the desktop's notices,
// and redrawn only when their signature changed. Main thread.
class AgentReachModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY rowsChanged)

public:

    struct Row {
        QString id;
        QString title;
        QString detail;
        std::optional<bool> granted;
        bool unasked = false;
        // A folder the row names is not there: nothing to allow yet.
        bool missing = false;
        bool operator==(const Row&) const = default;
    };

    struct Services {
        SetupAccess* access = nullptr;
        // Opens a folder, or starts the default app of a type.
        std::function<void(QUrl)> openFolder;
        std::function<void(QString mimeType)> launchDefault;
        // The General page, where the dictation language and its model are.
        std::function<void()> openGeneral;
    };

    explicit AgentReachModel(Services services, QObject* parent = nullptr);

    // The row's "Allow" or "Change".
    Q_INVOKABLE void press(const QString& id);
    // One poll: the system read again, the rows redrawn on a new signature.
    Q_INVOKABLE void poll();

    QList<Row> rows() const;
    // "-", "true" or "false" for granted, then "true" or "false" for unasked, per row.
    static QString signature(const QList<Row>& rows);
    static QString badge(const Row& row);
    static QString tone(const Row& row);
    static QString button(const Row& row)
    {
        return row.missing ? QStringLiteral("Show home") : row.granted == true ? QStringLiteral("Change")
                                                                               : QStringLiteral("Allow");
    }
    const QSet<QString>& grantedNow() const { return m_grantedNow; }
    int redraws() const { return m_refresh; }

Q_SIGNALS:
    void rowsChanged();

private:
    QVariantList rowList() const;
    void request(const Row& row);
    void redraw();

    Services m_services;
    std::unique_ptr<QObject> m_watch;
    QSet<QString> m_grantedNow;
    QString m_lastSeen;
    int m_refresh = 0;
};

} // namespace vimsel
