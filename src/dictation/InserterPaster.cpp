/*
 * Turns the inserter's callback into an awaitable paste. A clipboard state made ahead by prepare
 * can be handed to paste, which waits on the settled signal until the callback has stored its
 * outcome.
 */
#include "dictation/InserterPaster.h"

#include "kit/SignalWait.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace vimsel {

struct InserterPaster::Ready final : TextPaster::SetUp {
    std::optional<TextInserter::Prepared> prepared;
};

InserterPaster::InserterPaster(TextInserter& inserter, QObject* parent) : QObject(parent), m_inserter(inserter) {}

std::shared_ptr<TextPaster::SetUp> InserterPaster::prepare(bool restoreClipboard)
{
    std::optional<TextInserter::Prepared> prepared = m_inserter.prepare(restoreClipboard);
    if (!prepared)
        return nullptr;
    auto ready = std::make_shared<Ready>();
    ready->prepared = std::move(prepared);
    return ready;
}

QCoro::Task<bool> InserterPaster::paste(QString text, bool restoreClipboard, std::shared_ptr<SetUp> setUp)
{
    std::optional<TextInserter::Prepared> prepared;
    // The prepared state is moved out, so a set-up serves one paste; a null or foreign one leaves
    // it empty.
    if (auto* ready = dynamic_cast<Ready*>(setUp.get()))
        prepared = std::exchange(ready->prepared, std::nullopt);
    auto outcome = std::make_shared<std::optional<bool>>();
    QPointer<InserterPaster> self(this);
    m_inserter.insert(
        text, restoreClipboard,
        [self, outcome](bool pasted) {
            *outcome = pasted;
            if (self)
                Q_EMIT self->settled();
        },
        std::move(prepared));
    // The outcome is tested before each wait, because the callback may already have run inside
    // insert, and settled may belong to another paste on this object.
    while (!*outcome && self)
        co_await waitForSignal(this, &InserterPaster::settled);
    const bool pasted = outcome->value_or(false);
    co_return pasted;
}

} // namespace vimsel
