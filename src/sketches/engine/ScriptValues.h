#pragma once

#include "kit/VectorMath.h"

#include <QJSValue>
#include <QString>

#include <optional>
#include <vector>

// Reading option values out of a sketch program's objects. Nothing is
// converted: a string that looks like a number is not a number.
namespace vimsel::ScriptValues {

// Undefined or null.
bool isAbsent(const QJSValue& value);
// A number value that is finite as a float.
std::optional<float> finiteNumber(const QJSValue& value);
// An array's length as a 32-bit integer, when it is a number.
std::optional<int> length(const QJSValue& value);
// Exactly `count` number elements of an array, narrowed to floats; NaN and
// infinities pass through.
std::optional<std::vector<float>> numbers(const QJSValue& value, int count);
// Like numbers, but every element finite as a float.
std::optional<std::vector<float>> finiteNumbers(const QJSValue& value, int count);
std::optional<Float3> vector3(const QJSValue& value);
std::optional<Float2> point2(const QJSValue& value);
// The named property when it holds a string.
std::optional<QString> stringProperty(const QString& name, const QJSValue& object);
// An object that is not an array (and not null).
bool isPlainObject(const QJSValue& value);

} // namespace vimsel::ScriptValues
