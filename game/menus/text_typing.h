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

    void StartTyping(const std::string& s);

private:
    engine::Routine startType(std::vector<std::string> chars);
};

} // namespace game
