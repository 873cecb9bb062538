#pragma once

#include "engine/tween/named_enum.h"

namespace engine {

/// The shape of a tween's way from start to end. "in" eases away from the start, "out"
/// eases into the end, "in_out" both. Back overshoots (in: first backwards), elastic
/// springs, bounce bounces.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

template <> struct EnumNames<Ease> {
    static constexpr const char* kind = "an ease curve";
    static constexpr std::array list{"linear",         "in_quad",     "out_quad",     "in_out_quad",
                                     "in_cubic",       "out_cubic",   "in_out_cubic", "in_back",
                                     "out_back",       "in_out_back", "in_elastic",   "out_elastic",
                                     "in_out_elastic", "in_bounce",   "out_bounce",   "in_out_bounce"};
};
template <> struct FieldCodec<Ease> : NamedEnumCodec<Ease> {};

/// How far along its way (0 to 1, beyond for overshooting curves) a tween is at time
/// fraction `t`. Exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween starts where it
/// stood and ends on its target.
float ease(Ease curve, float t);

} // namespace engine
