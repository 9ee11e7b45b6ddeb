#pragma once

#include "screen/api/CompanionCursor.h"

#include <QStringList>

namespace vimsel::test {

// A companion cursor that keeps the bubbles it was asked to show.
class FakeCompanionCursor final : public CompanionCursor {
public:
    QStringList bubbles;

    void setEnabled(bool) override {}
    void setMode(Mode) override {}
    bool enabled() const override { return true; }
    void showBubble(const QString& text, bool) override { bubbles.append(text); }
    void showSpokenCaption(const QUuid&, const QString&) override {}
    void layoutBubble(const QString&, int) override {}
    void endSpokenCaption(const QUuid&) override {}
    void goHome(double) override {}
    void applySettings() override {}
    void setBadgeSymbol(const std::optional<QString>&) override {}
    void fly(const QRectF&, const std::optional<QString>&) override {}
    void present(Drawing) override {}
    void dropDrawings() override {}
};

} // namespace vimsel::test
