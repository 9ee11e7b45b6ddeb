#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class Preferences;
class Store;

// The Assistant page's "Look and sound", "Your day", "Drafts" and "Agent"
// groups: each control writes its settings field at once; the ink and the
// cursor reach the companion cursor, the notch switch rebuilds the drawn
// notch on the next turn of the event loop.
class AssistantOptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Assistant page")
    Q_PROPERTY(QVariantList inkThemes READ inkThemes CONSTANT)
    Q_PROPERTY(QString inkTheme READ inkTheme NOTIFY changed)
    Q_PROPERTY(QString inkLabel READ inkLabel NOTIFY changed)
    Q_PROPERTY(QVariantList cursorChoices READ cursorChoices NOTIFY changed)
    Q_PROPERTY(QString cursorSkin READ cursorSkin NOTIFY changed)
    Q_PROPERTY(QVariantList soundChoices READ soundChoices CONSTANT)
    Q_PROPERTY(QString soundLevel READ soundLevel NOTIFY changed)
    Q_PROPERTY(QVariantList cadenceChoices READ cadenceChoices CONSTANT)
    Q_PROPERTY(QString cadence READ cadence NOTIFY changed)
    Q_PROPERTY(QString writingStyle READ writingStyle NOTIFY changed)
    // The switches by name, and "playfulCharacters" from its key.
    Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
    Q_PROPERTY(bool extensionConnected READ extensionConnected NOTIFY changed)
    Q_PROPERTY(bool canSetUpExtension READ canSetUpExtension CONSTANT)

public:
    struct Inputs {
        Store* store = nullptr;
        Preferences* preferences = nullptr;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // The companion cursor takes the new ink and skin.
        std::function<void()> applyCursor;
        // The drawn notch, then the drop panels under it, built again.
        std::function<void()> rebuildNotch;
        // When the browser extension last asked for work.
        std::function<std::optional<QDateTime>()> lastPollAt;
        // Starts the extension's set-up for a browser; empty until it exists.
        std::function<void(const QString& browserID)> setUpExtension;
    };

    explicit AssistantOptions(Inputs inputs, QObject* parent = nullptr);

    static QVariantList inkThemes();
    QString inkTheme() const;
    // "Ink · Tangerine"; an unknown theme by its name, capitalised.
    QString inkLabel() const;
    QVariantList cursorChoices() const;
    // The canonical name of the saved skin ("spark" reads as "caret").
    QString cursorSkin() const;
    static QVariantList soundChoices();
    QString soundLevel() const;
    static QVariantList cadenceChoices();
    QString cadence() const;
    QString writingStyle() const;
    QVariantMap switches() const;
    // A poll within the last 30 s, worked out when read.
    bool extensionConnected() const;
    bool canSetUpExtension() const { return bool(m_in.setUpExtension); }

    Q_INVOKABLE void setSwitch(const QString& name, bool on);
    Q_INVOKABLE void setInkTheme(const QString& name);
    Q_INVOKABLE void setCursorSkin(const QString& name);
    Q_INVOKABLE void setSoundLevel(const QString& level);
    Q_INVOKABLE void setCadence(const QString& cadence);
    Q_INVOKABLE void setWritingStyle(const QString& style);
    Q_INVOKABLE void setUpExtension();

Q_SIGNALS:
    void changed();

private:
    Inputs m_in;
};

} // namespace vimsel
