#include "sketches/engine/SketchPrelude.h"

namespace vimsel {

QString sketchPrelude()
{
    return QStringLiteral(R"JS((function (global) {
'use strict';
var shapeNative = global.__vimselShape, labelNative = global.__vimselLabel, titleNative = global.__vimselTitle,
    spinNative = global.__vimselSpin, animateNative = global.__vimselAnimate;
var defineProperty = Object.defineProperty, freeze = Object.freeze, getPrototypeOf = Object.getPrototypeOf;
var reflectApply = Reflect.apply, isArray = Array.isArray, imul = Math.imul;
var api = {};
['box', 'sphere', 'capsule', 'cylinder', 'cone', 'torus', 'blob', 'tube', 'arrow', 'lathe', 'gear', 'spring',
 'extrude', 'inflate'].forEach(function (kind) {
    api[kind] = function (options) { return shapeNative(kind, options === undefined ? {} : options); };
});
api.label = function (part, text) { labelNative(part, String(text)); };
api.title = function (text) { titleNative(String(text)); };
api.spin = function (enabled) { spinNative(Boolean(enabled)); };
api.animate = function (fn) { animateNative(fn); };

var state = 0x6D2B79F5;
defineProperty(Math, 'random', {
    value: function random() {
        state |= 0;
        state = (state + 0x6D2B79F5) | 0;
        var t = state;
        t = imul(t ^ (t >>> 15), t | 1);
        t ^= t + imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    },
    writable: false, configurable: false
});

freeze(api);
defineProperty(global, '__vimselAPI', { value: api, writable: false, configurable: false });
Object.keys(api).forEach(function (name) {
    defineProperty(global, name, { value: api[name], writable: true, configurable: true });
});
['__vimselShape', '__vimselLabel', '__vimselTitle', '__vimselSpin', '__vimselAnimate'].forEach(function (name) {
    delete global[name];
});

function seal(owner, name) {
    try { defineProperty(owner, name, { value: undefined, writable: false, configurable: false }); } catch (e) {}
}
[function () {}, function* () {}].forEach(function (f) { seal(getPrototypeOf(f), 'constructor'); });
seal(getPrototypeOf(() => {}), 'constructor');
['ArrayBuffer', 'SharedArrayBuffer', 'DataView', 'Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array',
 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array', 'Float64Array', 'BigInt64Array', 'BigUint64Array',
 'WebAssembly', 'Atomics', 'Proxy', 'Promise'].forEach(function (name) { seal(global, name); });

function cap(owner, name, tooLarge) {
    var original = owner[name];
    try {
        defineProperty(owner, name, {
            value: function () {
                if (tooLarge(this, arguments))
                    throw new RangeError('too large for a sketch');
                return reflectApply(original, this, arguments);
            },
            writable: false, configurable: false
        });
    } catch (e) {}
}
function countOver(self, args) { return typeof args[0] === 'number' && args[0] > 10000; }
function lengthOver(self) { return self != null && typeof self.length === 'number' && self.length > 10000; }
cap(String.prototype, 'repeat', countOver);
cap(String.prototype, 'padStart', countOver);
cap(String.prototype, 'padEnd', countOver);
cap(Array, 'from', function (self, args) { return lengthOver(args[0]) && !!args[0]; });
cap(Array.prototype, 'join', lengthOver);
cap(Array.prototype, 'fill', lengthOver);
['eval', 'Function', 'fetch', 'XMLHttpRequest', 'require', 'setTimeout', 'setInterval', 'queueMicrotask',
 'WebSocket'].forEach(function (name) { seal(global, name); });

function finite(v) { return typeof v === 'number' && v === v && v !== Infinity && v !== -Infinity; }
function vector(a) {
    if (!isArray(a) || a.length !== 3)
        return null;
    var x = a[0], y = a[1], z = a[2];
    return finite(x) && finite(y) && finite(z) ? [x, y, z] : null;
}
return [
    function (fn, t) {
        try { fn(t); return null; } catch (e) { return [e]; }
    },
    function (handles) {
        try {
            var poses = [];
            for (var i = 0; i < handles.length; i++) {
                var h = handles[i], scale = h.scale, glow = h.glow;
                poses.push([vector(h.at), vector(h.turn), finite(scale) ? scale : vector(scale), !!h.visible,
                            finite(glow) ? glow : null]);
            }
            return poses;
        } catch (e) { return null; }
    }
];
})(this))JS");
}

} // namespace vimsel
