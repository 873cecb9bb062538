#pragma once

// The icon glyphs merged into the game's font, by what they show. Put them in any text
// (icon_text(Icon::Pause), or "\uf04c" in a scene file) and they draw in the text's colour.

#include <string>

namespace engine::ui {

enum class Icon : char32_t {
    Music = 0xf001,
    Star = 0xf005,
    Film = 0xf008,
    Close = 0xf00d,
    Check = 0xf00c,
    PowerOff = 0xf011,
    Cog = 0xf013,
    Home = 0xf015,
    Road = 0xf018,
    Repeat = 0xf01e,
    Refresh = 0xf021,
    Flag = 0xf024,
    Lock = 0xf023,
    VolumeOff = 0xf026,
    VolumeDown = 0xf027,
    VolumeUp = 0xf028,
    Camera = 0xf030,
    VideoCamera = 0xf03d,
    MapMarker = 0xf041,
    Tint = 0xf043,
    Play = 0xf04b,
    Pause = 0xf04c,
    Forward = 0xf04e,
    FastForward = 0xf050,
    ChevronLeft = 0xf053,
    ChevronRight = 0xf054,
    QuestionCircle = 0xf059,
    InfoCircle = 0xf05a,
    ArrowLeft = 0xf060,
    ArrowRight = 0xf061,
    ArrowUp = 0xf062,
    ArrowDown = 0xf063,
    Gift = 0xf06b,
    Warning = 0xf071,
    ShoppingCart = 0xf07a,
    Trophy = 0xf091,
    Unlock = 0xf09c,
    Bullhorn = 0xf0a1,
    Bars = 0xf0c9,
    Undo = 0xf0e2,
    Tachometer = 0xf0e4,
    Exchange = 0xf0ec,
    Lightbulb = 0xf0eb,
    Shield = 0xf132,
    Dollar = 0xf155,
    Car = 0xf1b9,
    Bus = 0xf207,
    HandPointer = 0xf25a,
    Map = 0xf279,
};

/// Every named icon, for the atlas's large copy of the font (keep in step with the enum).
inline constexpr Icon named_icons[] = {
    Icon::Music, Icon::Star, Icon::Film, Icon::Close, Icon::Check, Icon::PowerOff, Icon::Cog, Icon::Home,
    Icon::Road, Icon::Repeat, Icon::Refresh, Icon::Flag, Icon::Lock, Icon::VolumeOff, Icon::VolumeDown,
    Icon::VolumeUp, Icon::Camera, Icon::VideoCamera, Icon::MapMarker, Icon::Tint, Icon::Play, Icon::Pause,
    Icon::Forward, Icon::FastForward, Icon::ChevronLeft, Icon::ChevronRight, Icon::QuestionCircle,
    Icon::InfoCircle, Icon::ArrowLeft, Icon::ArrowRight, Icon::ArrowUp, Icon::ArrowDown, Icon::Gift,
    Icon::Warning, Icon::ShoppingCart, Icon::Trophy, Icon::Unlock, Icon::Bullhorn, Icon::Bars, Icon::Undo,
    Icon::Tachometer, Icon::Exchange, Icon::Lightbulb, Icon::Shield, Icon::Dollar, Icon::Car, Icon::Bus,
    Icon::HandPointer, Icon::Map};

/// The first and last code point of the icon range merged into the atlas.
inline constexpr char32_t first_icon = 0xf000;
inline constexpr char32_t last_icon = 0xf2e0;

/// The icon as UTF-8, ready to put in a text.
std::string icon_text(Icon icon);

} // namespace engine::ui
