#include "engine/core/json_limits.h"

#include <vector>

namespace engine {

using nlohmann::json;

namespace {

// Thrown from the parser's callback to stop it at the first limit; caught below.
struct Refused {
    std::string why;
};

// Where the parser is: one entry per open container.
struct Place {
    bool is_array = false;
    std::size_t index = 0;
    std::string key;
};

std::string pointer(const std::vector<Place>& places) {
    std::string out;
    for (const Place& p : places) {
        out += '/';
        if (p.is_array) {
            out += std::to_string(p.index);
        } else {
            // JSON pointer escapes; the key is cut short so a huge key stays a short line.
            for (char c : p.key.substr(0, 40)) {
                if (c == '~') out += "~0";
                else if (c == '/') out += "~1";
                else out += c;
            }
        }
    }
    return out.empty() ? "/" : out;
}

// After a value ends inside a list, the next one has the next index.
void value_done(std::vector<Place>& places) {
    if (!places.empty() && places.back().is_array) ++places.back().index;
}

void excerpt(const json& v, std::string& out, std::size_t max) {
    if (out.size() > max) return;
    switch (v.type()) {
    case json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= max; ++it) {
            if (!first) out += ',';
            first = false;
            out += json(it.key().substr(0, max)).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ':';
            excerpt(it.value(), out, max);
        }
        out += '}';
        break;
    }
    case json::value_t::array: {
        out += '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= max; ++it) {
            if (!first) out += ',';
            first = false;
            excerpt(*it, out, max);
        }
        out += ']';
        break;
    }
    case json::value_t::string:
        out += json(v.get_ref<const std::string&>().substr(0, max + 1))
                   .dump(-1, ' ', false, json::error_handler_t::replace);
        break;
    default:
        out += v.dump();
    }
}

} // namespace

std::optional<json> parse_json(std::string_view text, const std::string& label, std::string& error,
                               const JsonLimits& limits) {
    if (text.size() > limits.max_bytes) {
        error = label + ": the file is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(limits.max_bytes) + " a file may hold";
        return std::nullopt;
    }
    std::vector<Place> places;
    std::size_t values = 0;
    auto count = [&] {
        if (++values > limits.max_values)
            throw Refused{"more than " + std::to_string(limits.max_values) + " values, at " + short_path(pointer(places))};
    };
    json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            count();
            if (static_cast<int>(places.size()) >= limits.max_depth)
                throw Refused{"nested more than " + std::to_string(limits.max_depth) + " deep, at " +
                              short_path(pointer(places))};
            places.push_back(Place{event == json::parse_event_t::array_start, 0, {}});
            break;
        case json::parse_event_t::key:
            if (!places.empty() && parsed.is_string()) places.back().key = parsed.get<std::string>();
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            if (!places.empty()) places.pop_back();
            value_done(places);
            break;
        case json::parse_event_t::value:
            count();
            value_done(places);
            break;
        }
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), watch);
    } catch (const Refused& r) {
        error = label + ": " + r.why;
    } catch (const json::exception& e) {
        // nlohmann's text says where ("parse error at line 3, column 5: ..."); its own
        // exception name in front of that means nothing to a reader.
        std::string what = e.what();
        const std::size_t name_end = what.starts_with("[json.exception.") ? what.find("] ") : std::string::npos;
        if (name_end != std::string::npos) what.erase(0, name_end + 2);
        error = label + ": not valid JSON: " + what;
    }
    return std::nullopt;
}

std::string json_excerpt(const json& value, std::size_t max) {
    std::string out;
    excerpt(value, out, max);
    if (out.size() > max) out = out.substr(0, max > 3 ? max - 3 : 0) + "...";
    return out;
}

std::string short_path(const std::string& path, std::size_t max) {
    if (path.size() <= max) return path;
    const std::size_t keep = (max - 5) / 2;
    return path.substr(0, keep) + " ... " + path.substr(path.size() - keep);
}

} // namespace engine
