#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

/// Types a message into a text field one character at a time. The character index is
/// never reset, so a second message goes on from where the first stopped.
class TextTyping : public engine::Component {
    BUSWAY_COMPONENT(TextTyping)
public:
    engine::Ref<engine::Text> text;
    /// Game seconds between two characters.
    float textSpeed = 0.05f;
    /// The message being typed, one UTF-8 character per entry.
    std::vector<std::string> line;
    /// The next character to type.
    int count = 0;
    /// Typed by itself the first time the component is enabled (empty: only StartTyping
    /// types). Shown again before it was finished, the rest appears at once, since a dialog
    /// reopened with time frozen would otherwise hold half a sentence.
    std::string message;

    void StartTyping(const std::string& s);
    /// Types `s` in place of whatever was typed or still to come (the level's own objective
    /// replacing the scene's), from its first character.
    void Retype(const std::string& s);
    void on_enable() override;

private:
    engine::Routine startType(std::vector<std::string> chars);
    bool m_typed_message = false;
};

} // namespace game
