#pragma once

#include "store/Skill.h"

#include <QString>

namespace vimsel {

namespace platform {
class FileLauncher;
}

// Sharing a skill: its Markdown file goes into a private folder
// (<runtime>/vimsel/shared-skills, else <data>/tmp/shared-skills; 0700,
// never through a link), and the file manager shows it selected. The folder
// goes when this does, at quit. Main thread.
class SkillShareFolder {
public:
    static constexpr int nameLimit = 60;
    static constexpr int byteLimit = 255;

    // `runtime` is the session's runtime folder (empty when it has none).
    SkillShareFolder(platform::FileLauncher& launcher, QString runtime, QString dataFolder);
    ~SkillShareFolder();
    SkillShareFolder(const SkillShareFolder&) = delete;
    SkillShareFolder& operator=(const SkillShareFolder&) = delete;

    // The name with "/" as "-", its first 60 characters cut further at a
    // character's end so that with ".md" it fits in 255 bytes.
    static QString fileName(const QString& name);
    // The folder the files go to.
    QString folder() const { return m_folder; }

    // Writes the skill's file (an older one of that name is replaced) and
    // shows it; false, showing nothing, when it could not be written.
    bool share(const Skill& skill);

private:
    bool ensureFolder();

    platform::FileLauncher& m_launcher;
    QString m_base;
    QString m_folder;
    bool m_made = false;
};

} // namespace vimsel
