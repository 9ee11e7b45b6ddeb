#pragma once

#include "store/Skill.h"

#include <QString>

#include <optional>

namespace vimsel {

// The AI draft of a skill: the fixed system prompt and the reading of its
// JSON reply.
namespace SkillDraftReply {

constexpr int maxTokens = 1500;

const QString& systemPrompt();
// A new, enabled user skill from the reply's JSON object; none when the
// reply holds no object or the object has no string "name". Missing or
// mistyped fields read as empty; uses name "talk", "agent" or
// "dictation" exactly, and none of them gives talk and agent.
std::optional<Skill> read(const QString& reply);

} // namespace SkillDraftReply

} // namespace vimsel
