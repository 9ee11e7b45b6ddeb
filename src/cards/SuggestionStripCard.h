#pragma once

#include "cards/api/SuggestionStrip.h"
#include "kit/surface/NotchLife.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class NotchCardPanel;
class NotchStack;

// The follow-up strip: a short countdown (long while a board or sketch is
// open and it can ask about it), held while the pointer is over the notch
// cards; every button hides it first. Main thread only.
class SuggestionStripCard : public QObject, public SuggestionStrip {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(QVariantList actions READ actionRows NOTIFY changed)
    Q_PROPERTY(QVariantList sources READ sourceRows NOTIFY changed)
    Q_PROPERTY(bool persistent READ persistent NOTIFY changed)
    Q_PROPERTY(NotchLife* life READ life NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)

public:
    static constexpr double shortLife = 16;
    static constexpr double shortAfterHover = 6;
    static constexpr double longLife = 90;
    static constexpr double longAfterHover = 30;
    static constexpr qsizetype copyShown = 24;

    struct Services {
        NotchStack* stack = nullptr;
        QQmlEngine* engine = nullptr;
        // A board or a 3-D sketch is open.
        std::function<bool()> boardOrSketchOpen;
        // Asks a question as typed, from the strip; nothing without an assistant.
        std::function<void(const QString&)> askTyped;
        std::function<void(const QUrl&)> openUrl;
        std::function<void(const QString&)> setClipboardText;
        std::function<void(const QString& text, bool readingTime)> showBubble;
    };

    SuggestionStripCard(Services services, QObject* parent = nullptr);
    ~SuggestionStripCard() override;

    QWindow* panel() const override;
    void show(const QStringList& suggestions, const QList<Action>& actions, const QList<Source>& sources) override;
    Q_INVOKABLE void hide() override;
    void perform(const Action& action);
    void ask(const QString& suggestion);
    void open(const Source& source);
    // The view's buttons, by row.
    Q_INVOKABLE void performAt(int index);
    Q_INVOKABLE void askAt(int index);
    Q_INVOKABLE void openAt(int index);

    QStringList suggestions() const { return m_suggestions; }
    const QList<Action>& actions() const { return m_actions; }
    const QList<Source>& sources() const { return m_sources; }
    bool persistent() const { return m_persistent; }
    NotchLife* life() const { return m_life.data(); }
    QString timeText() const;
    // { label, detail }: the muted part of the button after the label.
    QVariantList actionRows() const;
    // { chip, title }.
    QVariantList sourceRows() const;

    static bool isWebAddress(const QUrl& url);
    // The host without any "www.".
    static QString shortHost(const QUrl& url);
    static QString actionDetail(const Action& action);

Q_SIGNALS:
    void changed();
    void timeTextChanged();

private:
    Services m_services;
    QStringList m_suggestions;
    QList<Action> m_actions;
    QList<Source> m_sources;
    bool m_persistent = false;
    QPointer<NotchLife> m_life;
    std::unique_ptr<NotchCardPanel> m_panel;
};

} // namespace vimsel
