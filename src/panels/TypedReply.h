/*
 * Declares the object behind a QML card: it stores a question, its answer and a copied flag, and
 * offers the card read-only properties, some of them worked out when read. The properties share
 * three notify signals, and a binding is evaluated again only when its own is emitted: changed for
 * the question, the answer and the layout, readAloudChanged for readAloud, kindText and markState,
 * copiedChanged for copyLabel. QML acts on the object through the invokable methods, while show()
 * can be called from C++ alone.
 */
#pragma once

#include "platform/Clock.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QQmlEngine;
class QWindow;

namespace vimsel {

class NotchCardPanel;
class NotchStack;
class Preferences;
class SoundCues;

// The answer to a typed question on a card under the notch, to read,
// select and copy; it stays until closed. It also holds the switch that
// decides whether Talk reads typed answers aloud. Main thread only.
class TypedReply : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(QString askedLine READ askedLine NOTIFY changed)
    Q_PROPERTY(bool readAloud READ readAloud NOTIFY readAloudChanged)
    Q_PROPERTY(QString kindText READ kindText NOTIFY readAloudChanged)
    Q_PROPERTY(QString markState READ markState NOTIFY readAloudChanged)
    Q_PROPERTY(int lines READ lines NOTIFY changed)
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY copiedChanged)
    Q_PROPERTY(QFont answerFont READ answerFont CONSTANT)

public:
    static inline const QString preferenceKey = QStringLiteral("readTypedAnswers");
    static constexpr double answerWidth = 404;
    // The most lines an answer may have without scrolling: 12 make scrolls() false, 13 make it
    // true.
    static constexpr int wholeLines = 12;
    static constexpr double scrollHeight = 252;
    static constexpr double copiedSeconds = 2;

    struct Services {
        // Services deletes none of these pointers, so the objects have to outlive their use here.
        NotchStack* stack = nullptr;
        QQmlEngine* engine = nullptr;
        SoundCues* cues = nullptr;
        Preferences* preferences = nullptr;
        std::function<void(const QString&)> setClipboardText;
    };

    TypedReply(platform::Clock& clock, Services services, QObject* parent = nullptr);
    // Defined out of line because NotchCardPanel is only forward-declared here, and unique_ptr
    // needs the complete type to delete it.
    ~TypedReply() override;

    void show(const QString& question, const QString& answer);
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggleReadAloud();
    Q_INVOKABLE void copy();

    QWindow* panel() const;
    QString question() const { return m_question; }
    QString answer() const { return m_answer; }
    QString askedLine() const { return QStringLiteral("You asked · ") + m_question; }
    bool readAloud() const;
    QString kindText() const;
    QString markState() const;
    bool copied() const { return m_copied; }
    QString copyLabel() const;
    int lines() const;
    bool scrolls() const { return lines() > wholeLines; }
    QString footer() const;
    QFont answerFont() const;

    // The answer's line count in `font`, `width` wide: at least 1.
    static int lineCount(const QString& text, const QFont& font, double width);

Q_SIGNALS:
    void changed();
    void readAloudChanged();
    void copiedChanged();

private:
    void setCopied(bool copied);

    // Kept as a reference, so the clock has to outlive this object.
    platform::Clock& m_clock;
    Services m_services;
    QString m_question;
    QString m_answer;
    bool m_copied = false;
    std::unique_ptr<NotchCardPanel> m_panel;
    // Declared last and so destroyed first: the timers go before m_panel and the strings. Erasing
    // an entry destroys its timer.
    std::vector<std::pair<double, std::unique_ptr<platform::Clock::Timer>>> m_copyResets;
};

} // namespace vimsel
