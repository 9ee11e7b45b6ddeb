/*
 * Lets a caller open a text prompt and get the entered text through onSubmit.
 */
#pragma once

#include <QString>

#include <functional>

namespace vimsel {

// The typed-question panel.
class TextPromptPanel {
public:
    virtual ~TextPromptPanel() = default;
    virtual void show() = 0;
    std::function<void(const QString&)> onSubmit;
};

} // namespace vimsel
