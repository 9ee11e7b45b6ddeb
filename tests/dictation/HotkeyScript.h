#pragma once

#include "FakeHotkeyClock.h"
#include "dictation/HotkeyDecider.h"
#include "kit/KeyNames.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace vimsel::test {

// A monitor configuration that records every emission as one short line.
struct RecordingConfig : HotkeyMonitor {
    QStringList log;

    RecordingConfig()
    {
        triggers = {TriggerKey::rightControl};
        isActive = [this] { return active; };
        handler = [this](const Event& event) { log.append(describe(event)); };
        shortcutHandler = [this](ShortcutAction action, bool down, double heldFor) {
            log.append(down ? QStringLiteral("press:") + rawValue(action)
                            : QStringLiteral("release:%1:%2").arg(rawValue(action)).arg(heldFor, 0, 'f', 2));
        };
        shortcutCancel = [this](ShortcutAction action) { log.append(QStringLiteral("cancel:") + rawValue(action)); };
    }

    bool start() override { return true; }
    bool tapInstalled() const override { return true; }

    // Starts capture mode; the trigger recorded is logged.
    void beginCapture()
    {
        capture = [this](const std::optional<ShortcutTrigger>& trigger) {
            log.append(trigger ? QStringLiteral("capture:%1:%2:0x%3")
                                     .arg(rawValue(trigger->kind))
                                     .arg(trigger->code)
                                     .arg(trigger->modifiers, 0, 16)
                               : QStringLiteral("capture:none"));
        };
    }

    static QString describe(const Event& event)
    {
        using Kind = Event::Kind;
        switch (event.kind) {
        case Kind::triggerDown:
            return QStringLiteral("down(cmd=%1,def=%2)").arg(int(event.command)).arg(int(event.deferred));
        case Kind::triggerUp:
            return QStringLiteral("up(%1)").arg(event.heldFor, 0, 'f', 2);
        case Kind::commandModifierPressed:
            return QStringLiteral("commandModifier");
        case Kind::lockHandsFree:
            return QStringLiteral("lockHandsFree");
        case Kind::otherKeyWhileHeld:
            return QStringLiteral("otherKey");
        case Kind::cancel:
            return QStringLiteral("cancel");
        case Kind::pasteLast:
            return QStringLiteral("pasteLast");
        }
        return {};
    }

    bool active = false;
};

// Plays a script of events into a decider and notes each decision ('S'
// swallowed, 'P' passed). Tokens, separated by blanks:
//   +rctrl@0.1 / -rctrl@0.2   a modifier key goes down / up (rctrl lctrl
//                             ropt lopt rcmd lcmd rshift lshift)
//   +k9@0.3 / -k9@0.4         key code 9 goes down / up; r+k9 repeats
//   +m3@0.5 / -m3@0.6         extra mouse button 3 down / up
//   ~0.9                      the clock moves on (due timers run)
// Each event is stamped with its time (seconds from the fake clock's
// start) and the clock moves there first.
class HotkeyScript {
public:
    using Event = platform::InputEvent;

    explicit HotkeyScript(HotkeyDecider& decider, FakeHotkeyClock& clock)
        : m_decider(decider)
        , m_clock(clock)
    {
    }

    // The decisions of the events, in order.
    QString play(const QString& script)
    {
        QString decisions;
        for (const QString& token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (const std::optional<Event> event = parse(token)) {
                m_clock.advance(event->time);
                decisions += m_decider.process(*event) == HotkeyDecision::swallow ? QLatin1Char('S') : QLatin1Char('P');
            }
        }
        return decisions;
    }

    // The event a token stands for (it changes the held modifiers); none
    // for a clock move.
    std::optional<Event> parse(const QString& token)
    {
        static const QRegularExpression pattern(QStringLiteral(R"(^(r?)([+-])(k|m)?(\w+?)(\d*)@([\d.]+)$)"));
        if (token.startsWith(QLatin1Char('~'))) {
            m_clock.advance(token.mid(1).toDouble());
            return std::nullopt;
        }
        const QRegularExpressionMatch match = pattern.match(token);
        if (!match.hasMatch()) {
            qWarning() << "bad token" << token;
            return std::nullopt;
        }
        Event event;
        event.time = match.captured(6).toDouble();
        event.isRepeat = !match.captured(1).isEmpty();
        const bool down = match.captured(2) == QLatin1String("+");
        const QString kind = match.captured(3);
        if (kind.isEmpty()) {
            static const QHash<QString, qint64> names{
                {QStringLiteral("rcmd"), 54},  {QStringLiteral("lcmd"), 55},  {QStringLiteral("lshift"), 56},
                {QStringLiteral("lopt"), 58},  {QStringLiteral("lctrl"), 59}, {QStringLiteral("rshift"), 60},
                {QStringLiteral("ropt"), 61},  {QStringLiteral("rctrl"), 62},
            };
            event.type = Event::Type::flagsChanged;
            event.code = names.value(match.captured(4), -1);
            if (down)
                m_held.insert(event.code);
            else
                m_held.remove(event.code);
        } else {
            event.code = (match.captured(4) + match.captured(5)).toLongLong();
            if (kind == QLatin1String("k"))
                event.type = down ? Event::Type::keyDown : Event::Type::keyUp;
            else
                event.type = down ? Event::Type::otherMouseDown : Event::Type::otherMouseUp;
        }
        event.flags = flags();
        return event;
    }

    // Device and generic flags of the modifier keys now held.
    quint64 flags() const
    {
        quint64 out = 0;
        for (qint64 code : m_held) {
            out |= modifierDeviceFlags().value(code);
            switch (code) {
            case 54:
            case 55:
                out |= modifierFlag::command;
                break;
            case 56:
            case 60:
                out |= modifierFlag::shift;
                break;
            case 58:
            case 61:
                out |= modifierFlag::option;
                break;
            case 59:
            case 62:
                out |= modifierFlag::control;
                break;
            default:
                break;
            }
        }
        return out;
    }


private:
    HotkeyDecider& m_decider;
    FakeHotkeyClock& m_clock;
    QSet<qint64> m_held;
};

} // namespace vimsel::test
