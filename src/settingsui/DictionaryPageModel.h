#pragma once

#include "settingsui/SettingsItemList.h"
#include "store/VocabEntry.h"

#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vimsel {

class Store;

// The Dictionary page: the add form (its two fields and the word it added
// last), the learning switch and the words in stored order. Words added
// here go to the front; row edits store each keystroke as typed. Main
// thread; made afresh on every visit.
class DictionaryPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY formChanged)
    Q_PROPERTY(QString soundsLike READ soundsLike WRITE setSoundsLike NOTIFY formChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY formChanged)
    Q_PROPERTY(bool autoLearn READ autoLearn NOTIFY changed)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY changed)
    // Each row: id, term, soundsLike, autoLearned, justAdded.
    Q_PROPERTY(vimsel::SettingsItemList* words READ words CONSTANT)

public:
    explicit DictionaryPageModel(Store* store, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/DictionaryPage.qml")); }

    QString term() const { return m_term; }
    void setTerm(const QString& term);
    QString soundsLike() const { return m_soundsLike; }
    void setSoundsLike(const QString& soundsLike);
    bool canAdd() const;
    bool autoLearn() const;
    QString listTitle() const;
    SettingsItemList* words() { return &m_words; }
    std::optional<QUuid> justAdded() const { return m_justAdded; }

    // Adds the typed word at the front; nothing while the term is blank.
    Q_INVOKABLE void add();
    Q_INVOKABLE void setAutoLearn(bool on);
    Q_INVOKABLE void editTerm(const QString& id, const QString& term);
    Q_INVOKABLE void editSoundsLike(const QString& id, const QString& soundsLike);
    // Removes every word with the id.
    Q_INVOKABLE void remove(const QString& id);

Q_SIGNALS:
    void changed();
    void formChanged();

private:
    void sync();
    QVariantMap row(const VocabEntry& entry) const;

    Store* m_store;
    QString m_term;
    QString m_soundsLike;
    std::optional<QUuid> m_justAdded;
    SettingsItemList m_words;
    // The words the rows show, to redraw only the rows an edit changed.
    QList<VocabEntry> m_shown;
};

} // namespace vimsel
