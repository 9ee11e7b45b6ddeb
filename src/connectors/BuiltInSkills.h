#pragma once

#include "store/Skill.h"

#include <QList>

namespace vimsel {

struct Settings;

// The skills that come with the system, and how they stand beside the
// user's own. Their apps are named as Linux knows them (desktop ids, which
// window classes match whatever their case); a skill whose app has no Linux
// counterpart is not among them.
class BuiltInSkills {
public:
    // Made once per run (their ids change between runs), each with its
    // default on/off state.
    static const QList<Skill>& list();
    // The user's skills as stored, then the built-ins in table order: a
    // built-in named exactly like a user skill is left out, the others carry
    // the user's on/off choice.
    static QList<Skill> all(const Settings& settings);
};

} // namespace vimsel
