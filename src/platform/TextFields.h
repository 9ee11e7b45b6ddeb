#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace vimsel::platform {

// The text field another application has focused, as its accessibility
// tree shows it. Each read is bounded by a short time-out and answers none
// when the field does not answer.
class TextField {
public:
    struct Range {
        qint64 location = 0;
        qint64 length = 0;
    };

    virtual ~TextField() = default;
    virtual std::optional<QString> text() = 0;
    virtual std::optional<QString> selectedText() = 0;
    // The selection, or the caret as an empty one.
    virtual std::optional<Range> selectedRange() = 0;
    virtual std::optional<QString> textIn(Range range) = 0;
};

// Finds the focused field. Password fields are never handed out, and with
// no accessibility bus there is no field at all.
class TextFields {
public:
    virtual ~TextFields() = default;
    virtual std::shared_ptr<TextField> focusedField() = 0;
};

} // namespace vimsel::platform
