#pragma once
// Types the text of the text control on the same object character by character, keeping rich
// text tags well formed: an opening tag is shown with the character after it, and its closing
// tag is shown as soon as the opening one is, so the partial text never has an unclosed tag.
// The first step comes `delay` + `charsPerSecond` seconds after StartEffect and shows two
// characters, every later step one more, `charsPerSecond` seconds apart (despite its name, the
// interval between steps). Typing waits while the text's alpha is not exactly 1.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class TextMeshWriterEffect : public engine::Component {
public:
    // Editor values.
    float charsPerSecond = 0.2f;
    float delay = 0.0f;

    std::function<void()> onFinished;

    void StartEffect();
    // Shows the whole text and ends the effect.
    void Finish();
    // Ends the effect showing nothing.
    void Reset();
    bool IsActive() const { return isActive; }

protected:
    void Update() override;

private:
    void Step();

    bool isActive = false;
    float timer = 0.0f;
    engine::Ref<engine::TextGraphic> myText;
    int currentPos = 0;
    std::string fullText;
    // One UTF-8 character per plain character; section1 and section2 hold the opening and closing
    // tags stored at the index of the plain character that follows them.
    std::vector<std::string> words;
    std::vector<std::string> section1;
    std::vector<std::string> section2;
    std::string curText;
};
