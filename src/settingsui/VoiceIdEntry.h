#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vimsel {

class CloudService;
class Store;

// The own natural-voice id of the Assistant page: the draft, the check
// against the account's speech service and its status line. Each check
// and each pick in the voice picker moves the generation on, so only the
// latest check may act; a check ending after the page is gone does nothing.
class VoiceIdEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Assistant page")
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // "saved", "warning" or "plain": how the status line is drawn.
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(bool canUse READ canUse NOTIFY changed)

public:
    static constexpr const char* savedLine = "Saved. Vimsel speaks with it from now on.";
    static constexpr const char* checkingLine = "Checking that voice…";
    static constexpr const char* patternLine =
        "That doesn't look like an ElevenLabs voice ID (20 letters and numbers).";

    VoiceIdEntry(Store& store, CloudService& cloud, QObject* parent = nullptr);

    QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    bool checking() const { return m_checking; }
    QString status() const { return m_status; }
    QString statusKind() const;
    QString statusLine() const;
    // "Use this voice": not while checking, nor for the saved id itself.
    bool canUse() const;

    // The field's Return and "Use this voice".
    Q_INVOKABLE void submit();
    // A voice picked in the picker: a running check goes stale.
    Q_INVOKABLE void picked();
    // The draft follows the saved id; a different draft loses its status.
    void followSaved();
    // Shown again: the draft is the saved id.
    void reload();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> runCheck(QPointer<VoiceIdEntry> self, QPointer<CloudService> cloud, QString id,
                                  int generation);
    QString saved() const;
    void save(const QString& id);

    Store& m_store;
    QPointer<CloudService> m_cloud;
    QString m_draft;
    QString m_status;
    QString m_followed;
    bool m_checking = false;
    int m_generation = 0;
};

} // namespace vimsel
