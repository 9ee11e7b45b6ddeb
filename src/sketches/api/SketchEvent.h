#pragma once

#include "sketches/api/SketchPart.h"

#include <QString>

#include <variant>

namespace vimsel {

// The cases of SketchEvent.
namespace SketchEvents {

struct Part {
    SketchPart part;
    bool operator==(const Part&) const = default;
};
struct Label {
    int part = 0;
    QString text;
    bool operator==(const Label&) const = default;
};
struct Title {
    QString text;
    bool operator==(const Title&) const = default;
};
struct Spin {
    bool enabled = false;
    bool operator==(const Spin&) const = default;
};
// A complete English sentence; logged by kind and length only.
struct Warning {
    QString text;
    bool operator==(const Warning&) const = default;
};

} // namespace SketchEvents

// What a sketch runtime reports while it runs a program.
struct SketchEvent {
    using Part = SketchEvents::Part;
    using Label = SketchEvents::Label;
    using Title = SketchEvents::Title;
    using Spin = SketchEvents::Spin;
    using Warning = SketchEvents::Warning;

    std::variant<Part, Label, Title, Spin, Warning> value;

    bool operator==(const SketchEvent&) const = default;

    template<typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value);
    }
};

} // namespace vimsel
