#pragma once

#include "kit/CopyOf.h"
#include "platform/ActiveWindow.h"
#include "platform/TextFields.h"

namespace vimsel::test {

// A focused field with scripted answers; none of a kind means that read
// fails.
class FakeTextField final : public platform::TextField {
public:
    bool isSecret() const override { return secret; }
    bool hasFocus() override { return focused; }
    std::optional<QString> text() override { return value; }
    std::optional<QString> selectedText() override { return selection; }
    std::optional<Range> selectedRange() override { return range; }
    std::optional<QString> textIn(Range r) override
    {
        if (!value || r.location < 0 || r.location + r.length > value->size())
            return std::nullopt;
        return value->mid(r.location, r.length);
    }

    std::optional<QString> value;
    std::optional<QString> selection;
    std::optional<Range> range;
    bool secret = false;
    bool focused = true;
};

class FakeTextFields final : public platform::TextFields {
public:
    QCoro::Task<std::shared_ptr<platform::TextField>> focusedField() override
    {
        ++looks;
        std::shared_ptr<platform::TextField> found = field;
        co_return copyOf(found);
    }
    std::shared_ptr<FakeTextField> field;
    int looks = 0;
};

class FakeActiveWindow final : public platform::ActiveWindow {
public:
    QString appID() override { return id; }
    QString id;
};

} // namespace vimsel::test
