#pragma once
// Easing functions: each maps the elapsed fraction of a tween's cycle (0 to 1) to the progress
// fraction. Progress starts at 0 and ends at 1; the back and elastic families overshoot in between.
//
// The numeric values of the enumeration are part of the data format: animation tables and game
// settings store an ease as its number (Flash is 32), so new members go at the end only.

namespace engine {

enum class Ease : int {
    Unset = 0,  // treated as the library's default ease
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress for the elapsed fraction t. t is clamped to [0, 1]; an unknown value behaves as the
// default ease, so an ease number read from data can never produce garbage.
float EvaluateEase(Ease ease, float t);

// Turns a stored number into an ease; numbers outside the enumeration give the default ease.
Ease EaseFromInt(int value);

}  // namespace engine
