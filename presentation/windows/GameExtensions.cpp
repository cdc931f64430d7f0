/*
 * Hands the call to NumberEffect::DONumber unchanged, moving the completion callback along instead
 * of copying it.
 */
#include "presentation/windows/GameExtensions.h"

#include <utility>

#include "presentation/windows/NumberEffect.h"

void GameExtensions::DONumber(engine::TextGraphic* target, float number, float duration,
                              std::function<void()> onComplete) {
    NumberEffect::DONumber(target, number, duration, std::move(onComplete));
}
