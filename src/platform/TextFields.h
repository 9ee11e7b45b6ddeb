#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vimsel::platform {

// The text field another application has focused, as its accessibility
// tree shows it. Each read is bounded by a short time-out and answers none
// when the field does not answer. Any thread.
class TextField {
public:
    struct Range {
        qint64 location = 0;
        qint64 length = 0;
    };

    virtual ~TextField() = default;
    // A password field: nothing of it is ever read, every read answers none.
    virtual bool isSecret() const { return false; }
    // Whether it still has the keyboard focus.
    virtual bool hasFocus() = 0;
    virtual std::optional<QString> text() = 0;
    virtual std::optional<QString> selectedText() = 0;
    // The selection, or the caret as an empty one.
    virtual std::optional<Range> selectedRange() = 0;
    virtual std::optional<QString> textIn(Range range) = 0;
};

// Finds the focused field, off the calling thread and within `budget`: an
// application that does not answer in time has no field. With no
// accessibility bus there is no field at all.
class TextFields {
public:
    static constexpr std::chrono::milliseconds budget{500};

    virtual ~TextFields() = default;
    // None when the focus is on no text field.
    virtual QCoro::Task<std::shared_ptr<TextField>> focusedField() = 0;
    // Reaches the accessibility bus at once, so that applications waiting
    // for it to appear are there by the first look.
    virtual void warm() {}
};

} // namespace vimsel::platform
