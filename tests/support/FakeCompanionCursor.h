#pragma once

#include "screen/api/CompanionCursor.h"

#include <QList>
#include <QRectF>
#include <QStringList>

namespace vimsel::test {

// A companion cursor that keeps the bubbles it was asked to show, its
// switch and the places it flew to.
class FakeCompanionCursor final : public CompanionCursor {
public:
    QStringList bubbles;
    bool isEnabled = true;
    QList<QRectF> flights;
    int homeTrips = 0;

    void setEnabled(bool enabled) override { isEnabled = enabled; }
    void setMode(Mode) override {}
    bool enabled() const override { return isEnabled; }
    void showBubble(const QString& text, bool) override { bubbles.append(text); }
    void showSpokenCaption(const QUuid&, const QString&) override {}
    void layoutBubble(const QString&, int) override {}
    void endSpokenCaption(const QUuid&) override {}
    void goHome(double) override { ++homeTrips; }
    void applySettings() override {}
    void setBadgeSymbol(const std::optional<QString>&) override {}
    void fly(const QRectF& to, const std::optional<QString>&) override { flights.append(to); }
    void present(Drawing) override {}
    void dropDrawings() override {}
};

} // namespace vimsel::test
