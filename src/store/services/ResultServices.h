#pragma once

#include "store/services/StartableService.h"

#include <QVariantList>

#include <functional>

namespace vimsel {

// The deck of finished job results.
class ResultDeck {
public:
    virtual ~ResultDeck() = default;
};

// The day-suggestion schedule. The suggestions pass through the shell
// unread, from `onReady` to the offer card.
class DaySuggestions : public StartableService {
public:
    std::function<void(const QVariantList& suggestions)> onReady;
};

// Offers at most 3 ready suggestions on a notch card.
class SuggestionOffer {
public:
    virtual ~SuggestionOffer() = default;
    virtual void show(const QVariantList& suggestions) = 0;
};

// Runs due routines on a 60 s timer.
class RoutineRunner : public StartableService {};

} // namespace vimsel
