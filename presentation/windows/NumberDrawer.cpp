/*
 * Draws an integer as label text or digit sprites and can count towards a new value over time.
 * SetNumber and SetSpaceNumber record a target and a start time; Update then moves m_curNumber
 * towards it and draws through SetNumberRapid. A m_curMotionStartTime above zero is what marks a
 * count as running.
 */
#include "presentation/windows/NumberDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/scene/AppExtensions.h"

namespace {

// The decimal digit k (0 = units) of a number; negative numbers show the digits of their size.
int DigitAt(std::int64_t number, int k) {
    // Widening to 64 bits first lets the smallest int be negated without overflow. For number 305
    // and k = 1 the loop leaves 30, whose last digit is 0.
    std::int64_t n = number < 0 ? -number : number;
    for (int i = 0; i < k && n > 0; ++i) n /= 10;
    return static_cast<int>(n % 10);
}

}  // namespace

engine::SpriteRenderer* NumberDrawer::SpriteAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_numbers.size())) return nullptr;
    return m_numbers[static_cast<std::size_t>(index)].get();
}

void NumberDrawer::Start() { m_curNumber = -1; }

void NumberDrawer::RemapReferences(const engine::CloneMap& map) {
    AttachLabel = map.Map(AttachLabel);
    for (auto& sprite : m_numbers) sprite = map.Map(sprite);
}

void NumberDrawer::SetNumberRapid(int number) {
    // An unchanged number is not redrawn, so repeated calls with the same value cost nothing.
    if (number == m_curNumber) return;
    m_curNumber = number;
    if (engine::TextGraphic* label = AttachLabel.get()) {
        label->text = std::to_string(number);
        return;
    }
    ShowDigits(number);
}

void NumberDrawer::ShowDigits(int number) {
    const int L = std::max(0, maxIntLenth);
    // used is the position of the highest non-zero digit plus one, and c the number of blank
    // leading positions. With L = 3, 45 gives used = 2 and c = 1. Digits beyond L are not drawn:
    // 1234 appears as 234.
    int used = 0;
    for (int k = 0; k < L; ++k)
        if (DigitAt(number, k) != 0) used = k + 1;
    const int c = FilledWithZero ? 0 : L - used;

    auto show = [this](engine::SpriteRenderer* sprite, int digit, float x) {
        AppExtensions::SetSprite(sprite, SurName + std::to_string(digit));
        AppExtensions::LocalPositionX(sprite->transform(), x);
        sprite->gameObject()->SetActive(true);
    };

    // Zero has no non-zero digit, so the general path would hide the whole row. Sprite 0 shows it
    // at x = 0, whatever the alignment.
    if (number == 0 && !FilledWithZero) {
        for (int i = 0; i < static_cast<int>(m_numbers.size()); ++i) {
            engine::SpriteRenderer* sprite = SpriteAt(i);
            if (!sprite) continue;
            if (i == 0) show(sprite, 0, 0.0f);
            else sprite->gameObject()->SetActive(false);
        }
        return;
    }
    for (int i = 0; i < L; ++i) {
        engine::SpriteRenderer* sprite = SpriteAt(i);
        if (!sprite) continue;  // fewer sprites than positions: the missing ones show nothing
        // The first c sprites are hidden and sprite c carries the units, with higher digits
        // further left. For 45 with L = 3 and an interval of 20, the 5 and the 4 stand at x = 20
        // and 0 (Left), 0 and -20 (Right), or 10 and -10 (Center).
        if (i < c) {
            sprite->gameObject()->SetActive(false);
            continue;
        }
        int x = 0;
        switch (Align) {
        case NumberAlign::Left: x = NumberInterval * (L - 1 - i); break;
        case NumberAlign::Right: x = NumberInterval * (c - i); break;
        case NumberAlign::Center: x = (NumberInterval * (L - c - 1)) / 2 - NumberInterval * (i - c); break;
        }
        show(sprite, DigitAt(number, i - c), static_cast<float>(x));
    }
}

void NumberDrawer::SetNumber(int number, float duration) {
    // Asking again for the current target does not restart the count.
    if (number == m_targetNumber) return;
    // A duration of 0 (or a meaningless negative one) shows the number at once.
    if (!(duration > 0.0f)) {
        SetNumberRapid(number);
        return;
    }
    m_duration = duration;
    m_targetNumber = number;
    m_curMotionStartTime = m_lastChangeTime = engine::Time::realtimeSinceStartup();
}

void NumberDrawer::SetSpaceNumber(int numberFrom, int numberTo, float duration) {
    if (numberFrom == numberTo) return;
    SetNumberRapid(numberFrom);
    // Unlike SetNumber, a duration of 0 still starts a motion here: the next Update covers the
    // whole distance and runs OnNumberChangeFinished.
    m_duration = duration > 0.0f ? duration : 0.0f;
    m_targetNumber = numberTo;
    m_curNumber = numberFrom;
    m_curMotionStartTime = m_lastChangeTime = engine::Time::realtimeSinceStartup();
}

void NumberDrawer::SetNumberX(int number) {
    // Puts a 1 in front of the digits to reserve a position for the sign: 25 has n = 2, so 100 +
    // 25 = 125 is drawn. The sprite in the last slot, where that 1 lands when the row has
    // maxIntLenth sprites, is then changed to the X.
    int n = 1;
    for (std::int64_t p = 10; p <= std::abs(static_cast<std::int64_t>(number)); p *= 10) ++n;
    std::int64_t shown = 1;
    for (int i = 0; i < n; ++i) shown *= 10;
    shown += number;
    SetNumberRapid(static_cast<int>(std::min<std::int64_t>(shown, std::numeric_limits<int>::max())));
    if (!m_numbers.empty()) AppExtensions::SetSprite(m_numbers.back().get(), SurName + "X");
}

void NumberDrawer::Update() {
    if (!(m_curMotionStartTime > 0.0f)) return;
    const float now = engine::Time::realtimeSinceStartup();
    // The step is a share of what remains, so the count slows down. From 0 to 100 with a duration
    // of 0.1 s, the first 0.02 s give 20 and the next 0.02 s give 16, reaching 36.
    const double step = m_duration > 0.0f ? double(now - m_lastChangeTime) * double(m_targetNumber - m_curNumber) / m_duration
                                          : double(m_targetNumber - m_curNumber);
    // A long frame never carries the count past its target.
    double reached = std::trunc(step + m_curNumber);
    reached = m_targetNumber >= m_curNumber ? std::min(reached, double(m_targetNumber))
                                            : std::max(reached, double(m_targetNumber));
    const int value = static_cast<int>(reached);
    if (value != m_curNumber) {
        // The time moves on only when the shown integer changes; otherwise steps smaller than one
        // would be truncated away each frame and the count would stall.
        m_lastChangeTime = now;
        SetNumberRapid(value);
    }
    if (value == m_targetNumber) {
        // Cleared before the callback runs, so a new count started inside it is not cancelled.
        m_curMotionStartTime = 0.0f;
        SetNumberRapid(value);
        SafeCall::Call(OnNumberChangeFinished);
    }
}

void NumberDrawer::SetEnable(bool enable) {
    if (!enable)
        if (engine::TextGraphic* label = AttachLabel.get()) label->text.clear();
    for (auto& sprite : m_numbers)
        if (sprite) sprite->gameObject()->SetActive(enable);
}

void NumberDrawer::SetAlpha(float alpha) {
    for (auto& sprite : m_numbers)
        if (sprite) AppExtensions::SetAlpha(sprite.get(), alpha);
}
