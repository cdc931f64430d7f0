/*
 * Splits a rich text into single characters and tags, then rebuilds a growing prefix of it on a
 * timer. StartEffect comes first: it fills words, section1 and section2, which Step joins again
 * when Update's timer is due. Finish restores the original text and reports the end; Reset stops
 * without reporting.
 */
#include "presentation/windows/TextMeshWriterEffect.h"

#include <exception>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/text/Utf8.h"

void TextMeshWriterEffect::StartEffect() {
    timer = 0.0f;
    isActive = true;
    myText = gameObject() ? gameObject()->GetComponent<engine::TextGraphic>() : nullptr;
    engine::TextGraphic* text = myText.get();
    if (!text) {
        isActive = false;
        GameDebug::LogError("TextMeshWriterEffect", "TypewriterEffectUGUI:StartEffect: no text control");
        return;
    }
    fullText = text->text;
    const std::u32string chars = Utf8ToCodePoints(fullText);
    words.clear();
    // One slot more than there are characters, because a tag behind the last one is stored at
    // index words.size(). For a, bold on, c, d, bold off, e the opening tag lands in section1[1]
    // and the closing one in section2[3].
    section1.assign(chars.size() + 1, {});
    section2.assign(chars.size() + 1, {});

    bool opening = true;
    for (std::size_t i = 0; i < chars.size();) {
        if (chars[i] == U'<') {
            // Without a '>' the tag runs to the end of the text, so nothing after the '<' is
            // typed.
            std::size_t end = i;
            while (end < chars.size() && chars[end] != U'>') ++end;
            if (end < chars.size()) ++end;  // the '>' belongs to the tag
            std::string tag = CodePointsToUtf8(std::u32string_view(chars).substr(i, end - i));
            const std::size_t j = words.size();
            if (!section1[j].empty()) section1[j].clear();  // an empty element: both tags go
            else (opening ? section1[j] : section2[j]) = std::move(tag);
            opening = !opening;
            i = end;
        } else {
            words.push_back(CodePointsToUtf8(std::u32string_view(chars).substr(i, 1)));
            ++i;
        }
    }
    text->text.clear();
    currentPos = 0;
}

void TextMeshWriterEffect::Update() {
    if (!isActive) return;
    engine::TextGraphic* text = myText.get();
    if (!text) {
        Finish();
        return;
    }
    if (text->color.a != 1.0f) return;
    timer += engine::Time::deltaTime();
    // Step sets timer back to delay, so a positive interval allows one step per frame: at 0.2 s, a
    // frame of 1 s still makes a single step.
    while (isActive && charsPerSecond <= timer - delay) {
        try {
            Step();
        } catch (const std::exception&) {
            Finish();
            throw std::runtime_error("TypewriterEffectUGUI:OnStartWriter: " + fullText);
        }
        // A zero or negative interval would never let the timer fall below it: all is typed.
        if (isActive && !(charsPerSecond > 0.0f)) Finish();
    }
}

void TextMeshWriterEffect::Step() {
    timer = delay;
    currentPos += 1;
    curText.clear();
    const std::size_t plain = words.size();
    const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(currentPos), plain);
    std::size_t pending = 0;
    bool hasPending = false;
    std::size_t i = 0;
    for (; i <= last; ++i) {
        // The closing tag goes in before an opening tag stored at the same index, which keeps
        // adjacent elements apart.
        if (hasPending && pending == i) {
            curText += section2[i];
            hasPending = false;
        }
        if (!section1[i].empty()) {
            curText += section1[i];
            for (std::size_t k = i + 1; k < section2.size(); ++k) {
                if (!section2[k].empty()) {
                    pending = k;
                    hasPending = true;
                    break;
                }
            }
        }
        if (i < plain) curText += words[i];
    }
    // Close what the partial text opened.
    if (hasPending && pending >= i && pending >= 1) curText += section2[pending];
    if (engine::TextGraphic* text = myText.get()) text->text = curText;
    // Step n shows n + 1 characters, so four characters are complete at step 3. An empty text ends
    // here too, on its first step.
    if (currentPos + 1 >= static_cast<int>(plain)) Finish();
}

// Does not look at isActive, so each call reports to onFinished. The callback comes last so that a
// StartEffect made from it is not undone by the resets.
void TextMeshWriterEffect::Finish() {
    currentPos = 0;
    timer = 0.0f;
    isActive = false;
    if (engine::TextGraphic* text = myText.get()) text->text = fullText;
    SafeCall::Call(onFinished);
}

void TextMeshWriterEffect::Reset() {
    words.clear();
    currentPos = 0;
    timer = 0.0f;
    isActive = false;
    if (engine::TextGraphic* text = myText.get()) text->text.clear();
}
