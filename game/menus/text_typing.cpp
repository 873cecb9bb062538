/*
 * Types text through a chain of routines: each waits, appends the character at the shared index,
 * then starts the next with the same characters. Enabling the component starts the stored message
 * once, and later finishes whatever a closed dialog cut short.
 */
#include "game/menus/text_typing.h"

namespace game {

namespace {

/// Splits UTF-8 text into its characters, so typing never shows half an accented letter.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 opens two bytes, 0xE2 three. Any byte below 0xC0
        // stands alone, and a character cut off at the end keeps the bytes it has.
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        while (n > 1 && i + n > s.size()) --n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

void TextTyping::StartTyping(const std::string& s) {
    line = characters(s);
    start_routine(startType(line));
}

void TextTyping::Retype(const std::string& s) {
    // The old chain must end before the index goes back to 0, or two chains would advance it
    // together and mix their texts.
    stop_routines();
    message = s;
    count = 0;
    if (engine::Text* t = text.get()) t->set_text("");
    // Makes the next enable finish this line instead of starting the message again.
    m_typed_message = true;
    if (node().active_in_hierarchy()) {
        StartTyping(s);
    } else {
        line = characters(s); // typed in full when the dialog next opens
    }
}

void TextTyping::on_enable() {
    if (message.empty()) return;
    if (!m_typed_message) {
        m_typed_message = true;
        StartTyping(message);
        return;
    }
    // Closed part-way (which stopped the typing): finish the line now.
    engine::Text* t = text.get();
    if (!t) return;
    for (; count >= 0 && count < static_cast<int>(line.size()); ++count)
        t->set_text(t->text + line[static_cast<std::size_t>(count)]);
}

engine::Routine TextTyping::startType(std::vector<std::string> chars) {
    co_await engine::wait_seconds(textSpeed);
    if (count >= 0 && count < static_cast<int>(chars.size())) {
        if (engine::Text* t = text.get()) t->set_text(t->text + chars[static_cast<std::size_t>(count)]);
        ++count;
        start_routine(startType(std::move(chars)));
    } else {
        stop_routines();
    }
}

BUSWAY_REGISTER(TextTyping) {
    type.field("text", &TextTyping::text)
        .field("textSpeed", &TextTyping::textSpeed)
        .field("count", &TextTyping::count)
        .field("message", &TextTyping::message)
        .op("StartTyping", &TextTyping::StartTyping);
}

} // namespace game
