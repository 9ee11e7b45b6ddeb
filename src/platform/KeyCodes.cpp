#include "platform/KeyCodes.h"

// The keysym values only: the interface library links no X library.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

namespace vimsel::platform {

namespace {

// XKB keycodes are the kernel's evdev codes plus 8.
constexpr quint32 evdev(quint32 code)
{
    return code + 8;
}

// Stored code, evdev code of the same key, keysym. The ISO key between the
// left Shift and Z is stored as 10; the key left of 1 as 50, as on ANSI
// keyboards.
constexpr KeyCodes::Entry entries[] = {
    {0, evdev(30), XKB_KEY_a},
    {1, evdev(31), XKB_KEY_s},
    {2, evdev(32), XKB_KEY_d},
    {3, evdev(33), XKB_KEY_f},
    {4, evdev(35), XKB_KEY_h},
    {5, evdev(34), XKB_KEY_g},
    {6, evdev(44), XKB_KEY_z},
    {7, evdev(45), XKB_KEY_x},
    {8, evdev(46), XKB_KEY_c},
    {9, evdev(47), XKB_KEY_v},
    {10, evdev(86), XKB_KEY_less},
    {11, evdev(48), XKB_KEY_b},
    {12, evdev(16), XKB_KEY_q},
    {13, evdev(17), XKB_KEY_w},
    {14, evdev(18), XKB_KEY_e},
    {15, evdev(19), XKB_KEY_r},
    {16, evdev(21), XKB_KEY_y},
    {17, evdev(20), XKB_KEY_t},
    {18, evdev(2), XKB_KEY_1},
    {19, evdev(3), XKB_KEY_2},
    {20, evdev(4), XKB_KEY_3},
    {21, evdev(5), XKB_KEY_4},
    {22, evdev(7), XKB_KEY_6},
    {23, evdev(6), XKB_KEY_5},
    {24, evdev(13), XKB_KEY_equal},
    {25, evdev(10), XKB_KEY_9},
    {26, evdev(8), XKB_KEY_7},
    {27, evdev(12), XKB_KEY_minus},
    {28, evdev(9), XKB_KEY_8},
    {29, evdev(11), XKB_KEY_0},
    {30, evdev(27), XKB_KEY_bracketright},
    {31, evdev(24), XKB_KEY_o},
    {32, evdev(22), XKB_KEY_u},
    {33, evdev(26), XKB_KEY_bracketleft},
    {34, evdev(23), XKB_KEY_i},
    {35, evdev(25), XKB_KEY_p},
    {36, evdev(28), XKB_KEY_Return},
    {37, evdev(38), XKB_KEY_l},
    {38, evdev(36), XKB_KEY_j},
    {39, evdev(40), XKB_KEY_apostrophe},
    {40, evdev(37), XKB_KEY_k},
    {41, evdev(39), XKB_KEY_semicolon},
    {42, evdev(43), XKB_KEY_backslash},
    {43, evdev(51), XKB_KEY_comma},
    {44, evdev(53), XKB_KEY_slash},
    {45, evdev(49), XKB_KEY_n},
    {46, evdev(50), XKB_KEY_m},
    {47, evdev(52), XKB_KEY_period},
    {48, evdev(15), XKB_KEY_Tab},
    {49, evdev(57), XKB_KEY_space},
    {50, evdev(41), XKB_KEY_grave},
    {51, evdev(14), XKB_KEY_BackSpace},
    {53, evdev(1), XKB_KEY_Escape},
    {54, evdev(126), XKB_KEY_Super_R},
    {55, evdev(125), XKB_KEY_Super_L},
    {56, evdev(42), XKB_KEY_Shift_L},
    {57, evdev(58), XKB_KEY_Caps_Lock},
    {58, evdev(56), XKB_KEY_Alt_L},
    {59, evdev(29), XKB_KEY_Control_L},
    {60, evdev(54), XKB_KEY_Shift_R},
    {61, evdev(100), XKB_KEY_Alt_R},
    {62, evdev(97), XKB_KEY_Control_R},
    {63, evdev(464), XKB_KEY_XF86Fn},
    {64, evdev(187), XKB_KEY_F17},
    {65, evdev(83), XKB_KEY_KP_Decimal},
    {67, evdev(55), XKB_KEY_KP_Multiply},
    {69, evdev(78), XKB_KEY_KP_Add},
    {71, evdev(69), XKB_KEY_Num_Lock},
    {72, evdev(115), XKB_KEY_XF86AudioRaiseVolume},
    {73, evdev(114), XKB_KEY_XF86AudioLowerVolume},
    {74, evdev(113), XKB_KEY_XF86AudioMute},
    {75, evdev(98), XKB_KEY_KP_Divide},
    {76, evdev(96), XKB_KEY_KP_Enter},
    {78, evdev(74), XKB_KEY_KP_Subtract},
    {79, evdev(188), XKB_KEY_F18},
    {80, evdev(189), XKB_KEY_F19},
    {81, evdev(117), XKB_KEY_KP_Equal},
    {82, evdev(82), XKB_KEY_KP_0},
    {83, evdev(79), XKB_KEY_KP_1},
    {84, evdev(80), XKB_KEY_KP_2},
    {85, evdev(81), XKB_KEY_KP_3},
    {86, evdev(75), XKB_KEY_KP_4},
    {87, evdev(76), XKB_KEY_KP_5},
    {88, evdev(77), XKB_KEY_KP_6},
    {89, evdev(71), XKB_KEY_KP_7},
    {90, evdev(190), XKB_KEY_F20},
    {91, evdev(72), XKB_KEY_KP_8},
    {92, evdev(73), XKB_KEY_KP_9},
    {93, evdev(124), XKB_KEY_yen},
    {94, evdev(89), XKB_KEY_underscore},
    {95, evdev(95), XKB_KEY_KP_Separator},
    {96, evdev(63), XKB_KEY_F5},
    {97, evdev(64), XKB_KEY_F6},
    {98, evdev(65), XKB_KEY_F7},
    {99, evdev(61), XKB_KEY_F3},
    {100, evdev(66), XKB_KEY_F8},
    {101, evdev(67), XKB_KEY_F9},
    {102, evdev(123), XKB_KEY_Eisu_toggle},
    {103, evdev(87), XKB_KEY_F11},
    {104, evdev(122), XKB_KEY_Kana_Lock},
    {105, evdev(183), XKB_KEY_F13},
    {106, evdev(186), XKB_KEY_F16},
    {107, evdev(184), XKB_KEY_F14},
    {109, evdev(68), XKB_KEY_F10},
    {110, evdev(127), XKB_KEY_Menu},
    {111, evdev(88), XKB_KEY_F12},
    {113, evdev(185), XKB_KEY_F15},
    {114, evdev(110), XKB_KEY_Insert},
    {115, evdev(102), XKB_KEY_Home},
    {116, evdev(104), XKB_KEY_Prior},
    {117, evdev(111), XKB_KEY_Delete},
    {118, evdev(62), XKB_KEY_F4},
    {119, evdev(107), XKB_KEY_End},
    {120, evdev(60), XKB_KEY_F2},
    {121, evdev(109), XKB_KEY_Next},
    {122, evdev(59), XKB_KEY_F1},
    {123, evdev(105), XKB_KEY_Left},
    {124, evdev(106), XKB_KEY_Right},
    {125, evdev(108), XKB_KEY_Down},
    {126, evdev(103), XKB_KEY_Up},
};

const KeyCodes::Entry* find(auto matches)
{
    for (const KeyCodes::Entry& entry : entries) {
        if (matches(entry))
            return &entry;
    }
    return nullptr;
}

} // namespace

std::span<const KeyCodes::Entry> KeyCodes::table()
{
    return entries;
}

std::optional<quint32> KeyCodes::xkbKeycode(qint64 stored)
{
    if (const Entry* entry = find([&](const Entry& e) { return e.stored == stored; }))
        return entry->xkbKeycode;
    return std::nullopt;
}

std::optional<qint64> KeyCodes::fromXkbKeycode(quint32 xkbKeycode)
{
    if (const Entry* entry = find([&](const Entry& e) { return e.xkbKeycode == xkbKeycode; }))
        return entry->stored;
    return std::nullopt;
}

std::optional<quint32> KeyCodes::keysym(qint64 stored)
{
    if (const Entry* entry = find([&](const Entry& e) { return e.stored == stored; }))
        return entry->keysym;
    return std::nullopt;
}

std::optional<qint64> KeyCodes::fromKeysym(quint32 keysym)
{
    // Upper-case Latin letters (ASCII and Latin-1, whose keysyms are their
    // code points) to lower case, as xkb_keysym_to_lower does for them; the
    // table holds no other cased keysym.
    const bool upper = (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z)
                       || (keysym >= XKB_KEY_Agrave && keysym <= XKB_KEY_Thorn && keysym != XKB_KEY_multiply);
    const quint32 lower = upper ? keysym + 0x20 : keysym;
    if (const Entry* entry = find([&](const Entry& e) { return e.keysym == lower; }))
        return entry->stored;
    return std::nullopt;
}

qint64 KeyCodes::standIn(qint64 stored)
{
    constexpr qint64 fn = 63;
    constexpr qint64 rightControl = 62;
    return stored == fn ? rightControl : stored;
}

namespace {

constexpr std::pair<qint64, int> buttons[] = {{2, 2}, {3, 8}, {4, 9}};

} // namespace

std::optional<int> KeyCodes::xButton(qint64 stored)
{
    for (const auto& [from, to] : buttons) {
        if (from == stored)
            return to;
    }
    return std::nullopt;
}

std::optional<qint64> KeyCodes::fromXButton(int button)
{
    for (const auto& [from, to] : buttons) {
        if (to == button)
            return from;
    }
    return std::nullopt;
}

} // namespace vimsel::platform
