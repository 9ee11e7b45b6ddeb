#pragma once

#include "platform/OverlayShaping.h"
#include "screen/api/CompanionCursor.h"
#include "voice/api/SoundCues.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

namespace vimsel::test {

// Records the badges and flights asked of the companion cursor.
class FakeCursor final : public CompanionCursor {
public:
    void setEnabled(bool) override {}
    void setMode(Mode) override {}
    bool enabled() const override { return true; }
    void showBubble(const QString&, bool) override {}
    void showSpokenCaption(const QUuid&, const QString&) override {}
    void layoutBubble(const QString&, int) override {}
    void endSpokenCaption(const QUuid&) override {}
    void goHome(double) override {}
    void applySettings() override {}
    void setBadgeSymbol(const std::optional<QString>& symbol) override { badges << symbol.value_or(QStringLiteral("-")); }
    void fly(const QRectF& to, const std::optional<QString>&) override { flights << to; }
    void present(Drawing) override {}
    void dropDrawings() override {}

    QStringList badges;
    QList<QRectF> flights;
};

class FakeCues final : public SoundCues {
public:
    void play(Cue cue, double) override { played << cue; }
    QList<Cue> played;
};

// Records the regions asked of the display server.
class FakeShaping final : public platform::OverlayShaping {
public:
    bool compositing() const override { return composited; }
    void setInputRegion(quintptr, const QList<QRect>& region) override { input = region; }
    void setBoundingRegion(quintptr, const QList<QRect>& region) override { bounding = region; }
    void keepOnAllDesktops(quintptr) override { ++allDesktops; }

    bool composited = true;
    QList<QRect> input;
    QList<QRect> bounding;
    int allDesktops = 0;
};

} // namespace vimsel::test
