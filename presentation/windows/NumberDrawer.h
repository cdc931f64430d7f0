#pragma once
// An integer shown in a plain text label or as a row of digit sprites.
//
// With AttachLabel set the number is written there in decimal. Otherwise each digit position has
// a sprite renderer in m_numbers whose sprite is named SurName + the digit ("X" for the
// multiplier sign), placed NumberInterval apart in local x and aligned left, right or centred.
// A timed change counts towards its target on real time, covering per frame the part of the
// remaining distance that the time since the previous step earns.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

enum class NumberAlign { Left = 0, Right = 1, Center = 2 };

class NumberDrawer : public engine::Component {
public:
    // Editor values.
    engine::Ref<engine::TextGraphic> AttachLabel;
    int maxIntLenth = 3;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_numbers;
    bool FilledWithZero = false;
    std::string SurName;
    int NumberInterval = 20;
    NumberAlign Align = NumberAlign::Center;

    std::function<void()> OnNumberChangeFinished;

    void SetNumberRapid(int number);
    void SetNumber(int number, float duration = 0.1f);
    void SetSpaceNumber(int numberFrom, int numberTo, float duration = 0.1f);
    // The number with the multiplier sign in front: "X" followed by its digits.
    void SetNumberX(int number);
    int GetNumber() const { return m_curNumber; }
    int TargetNumber() const { return m_targetNumber; }
    bool IsChanging() const { return m_curMotionStartTime > 0.0f; }
    void SetEnable(bool enable);
    void SetAlpha(float alpha);

    NumberDrawer() = default;
    NumberDrawer(const NumberDrawer&) = default;
    // A copied row shows its number on the copied label and sprites.
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Start() override;
    void Update() override;

private:
    void ShowDigits(int number);
    engine::SpriteRenderer* SpriteAt(int index) const;

    int m_curNumber = -1;
    int m_targetNumber = -1;
    float m_duration = 0.0f;
    float m_curMotionStartTime = 0.0f;
    float m_lastChangeTime = 0.0f;
};
