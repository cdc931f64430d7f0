/*
 * Keeps one NumberItem per text control in showingItems and advances them all from OnUpdate.
 * DONumber creates or re-initialises an item, Tick interpolates its value and reports when it is
 * done, and OnUpdate then removes it.
 */
#include "presentation/windows/NumberEffect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/text/DotNet.h"

namespace {

constexpr float kEndDistance = 0.01f;

std::string TruncatedText(float value) {
    // Values beyond the integer range are clamped rather than converted out of range.
    const double v = std::trunc(static_cast<double>(value));
    // Infinity and NaN have no integer form, so they go to the float formatter.
    if (!std::isfinite(v)) return FormatFloat(value);
    const double clamped = std::clamp(v, -9.2e18, 9.2e18);
    return std::to_string(static_cast<long long>(clamped));
}

}  // namespace

void NumberEffect::NumberItem::Init(engine::TextGraphic* control, float target, float seconds,
                                    std::function<void()> done) {
    text = control;
    // Text that does not parse as a number starts the count from 0.
    oldValue = ParseFloat(control->text).value_or(0.0f);
    currentValue = oldValue;
    t = 0.0f;
    targetValue = target;
    duration = seconds;
    onComplete = std::move(done);
    ++generation;
}

bool NumberEffect::NumberItem::Tick(float deltaTime) {
    engine::TextGraphic* control = text.get();
    if (!control) return true;  // the control is gone: nothing left to show
    // Tested before stepping, so the final text and the callback come one tick after the value
    // arrives. Counting 0 to 10 over 1 s shows 5 at 0.5 s and 10 at 1 s; the following tick
    // completes.
    if (std::fabs(currentValue - targetValue) <= kEndDistance) {
        control->text = FormatFloat(targetValue);
        t = 0.0f;
        // If the callback restarts this same item, Init raises generation and the result is false,
        // which keeps the item in the map.
        const int before = generation;
        SafeCall::Call(onComplete);
        return generation == before;
    }
    t += deltaTime;
    currentValue = oldValue + (targetValue - oldValue) * std::clamp(t / duration, 0.0f, 1.0f);
    control->text = TruncatedText(currentValue);
    return false;
}

void NumberEffect::DONumber(engine::TextGraphic* text, float target, float duration,
                            std::function<void()> onComplete) {
    if (!text) return;
    if (duration <= 0.0f) {
        text->text = FormatFloat(target);
        return;
    }
    showingItems[text->GetInstanceID()].Init(text, target, duration, std::move(onComplete));
}

void NumberEffect::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    finishedIds.clear();
    for (auto& [id, item] : showingItems) {
        // Starts as true so that a tick cut short by an exception leaves the item marked for
        // removal.
        bool finished = true;
        SafeCall::NoExceptionCall([&] { finished = item.Tick(dt); });
        if (finished) finishedIds.push_back(id);
    }
    // Erasing waits until the loop is over, because removing the current element would invalidate
    // the loop's iterator.
    for (int id : finishedIds) showingItems.erase(id);
    finishedIds.clear();
}

void NumberEffect::ResetForTests() {
    showingItems.clear();
    finishedIds.clear();
}
