#pragma once

#include "kit/surface/SettingsNavigation.h"
#include "store/HistoryEntry.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

namespace vimsel {

class Store;

// The Home page: the greeting of the hour, the word figures and the week's
// bars from the history, the lines that name the user's keys, and the
// tips that open other pages. The figures are worked out in one pass over
// the history when first read and again after it changes, in the local time
// zone. Main thread.
class HomePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString weekWords READ weekWords NOTIFY changed)
    Q_PROPERTY(QString allWords READ allWords NOTIFY changed)
    Q_PROPERTY(QString wordsPerMinute READ wordsPerMinute NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // The first dictation key's caps, for the empty history's line.
    Q_PROPERTY(QStringList keyCaps READ keyCaps NOTIFY changed)
    // Seven {height, tone} from six days ago to today; tone is "today",
    // "words" or "none".
    Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
    // {parts, sentence} per line of "Your keys".
    Q_PROPERTY(QVariantList keyLines READ keyLines NOTIFY changed)
    // {text, tab, link}: link is the linked page's title, empty for none.
    Q_PROPERTY(QVariantList tips READ tips CONSTANT)

public:
    struct Inputs {
        Store* store = nullptr;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        std::function<void(SettingsNavigation::Tab)> show;
    };

    explicit HomePageModel(Inputs inputs, QObject* parent = nullptr);

    static QUrl view() { return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/SettingsUi/qml/HomePage.qml")); }

    static QString greeting(int hour);

    QString title() const;
    qint64 weekWordCount() const;
    qint64 allWordCount() const;
    // Words per minute of dictation over entries with more than 1 s of
    // audio; 0 without any.
    qint64 wordsPerMinuteValue() const;
    QString weekWords() const;
    QString allWords() const;
    QString wordsPerMinute() const;
    bool empty() const;
    QStringList keyCaps() const;
    QVariantList bars() const;
    QVariantList keyLines() const;
    QVariantList tips() const;

    Q_INVOKABLE void open(const QString& tab);

Q_SIGNALS:
    void changed();

private:
    struct Figures {
        qint64 week = 0;
        qint64 all = 0;
        qint64 wordsPerMinute = 0;
        // Words per day, from six days ago to today.
        std::array<qint64, 7> days{};
    };
    const Figures& figures() const;

    Inputs m_in;
    mutable std::optional<Figures> m_figures;
};

} // namespace vimsel
