#pragma once

#include "kit/surface/SettingsNavigation.h"
#include "store/Routine.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vimsel {

class Store;

// The Routines page: one card per stored routine, in list order. There is
// no working copy: every edit reads the current settings, changes one field
// of the routine found by id and writes the settings back, so what the
// routine runner wrote meanwhile (last run, result, failures) stays.
class RoutinesPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // The routines' ids in list order; it changes only when they do, so
    // the cards (and a field being typed in) stay while a routine changes.
    Q_PROPERTY(QStringList ids READ ids NOTIFY idsChanged)
    // Counts changes, for the cards' bindings to card().
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // The example ticket's key line ("Hold" and the Talk keys); empty
    // without a Talk shortcut.
    Q_PROPERTY(QVariantList ticketKeys READ ticketKeys NOTIFY changed)

public:
    struct Inputs {
        Store* store = nullptr;
        std::function<void(SettingsNavigation::Tab)> showSettings;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    explicit RoutinesPageModel(Inputs inputs, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/RoutinesPage.qml")); }

    // The template a new routine starts from.
    static Routine morningBriefing();

    QStringList ids() const { return m_ids; }
    int revision() const { return m_revision; }
    // A card: id, name, enabled, paused, prompt, mode ("answer" or
    // "agent"), hour, minute, days [{day, title, selected}], showScreenRow,
    // useScreen, lastRunLine, lastResult, lastTried, openConnectors,
    // summary; empty for an id no routine has.
    Q_INVOKABLE QVariantMap card(const QString& id) const;
    bool empty() const;
    QVariantList ticketKeys() const;

    Q_INVOKABLE void addRoutine();
    Q_INVOKABLE void deleteRoutine(const QString& id);
    Q_INVOKABLE void setName(const QString& id, const QString& name);
    Q_INVOKABLE void setEnabled(const QString& id, bool on);
    Q_INVOKABLE void setPrompt(const QString& id, const QString& prompt);
    Q_INVOKABLE void setMode(const QString& id, const QString& mode);
    // The picker's fields write minuteOfDay straight, so no clock change
    // can shift the time shown.
    Q_INVOKABLE void setTime(const QString& id, int hour, int minute);
    Q_INVOKABLE void toggleDay(const QString& id, int day);
    Q_INVOKABLE void setUseScreen(const QString& id, bool on);
    // Clears the failures; nothing else changes.
    Q_INVOKABLE void resume(const QString& id);
    Q_INVOKABLE void openConnectors();

Q_SIGNALS:
    void changed();
    void idsChanged();

private:
    void settingsChanged();
    QVariantMap card(const Routine& routine, const QDateTime& now) const;
    // Changes the routine with that id in the current settings and stores
    // them; nothing when it is gone.
    void edit(const QString& id, const std::function<void(Routine&)>& change);

    Inputs m_in;
    QStringList m_ids;
    int m_revision = 0;
};

} // namespace vimsel
