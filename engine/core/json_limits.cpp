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

// Builds the document as nlohmann's own reader does, counting and placing every value on
// the way. (Its parser callbacks would do as well, but they scan a list for dropped values
// each time an object in it ends, which makes a long list of objects cost its square.)
class LimitedReader {
public:
    LimitedReader(json& out, const JsonLimits& limits) : m_dom(out, true), m_limits(limits) {}

    bool null() { return value() && m_dom.null(); }
    bool boolean(bool v) { return value() && m_dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && m_dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && m_dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& text) { return value() && m_dom.number_float(v, text); }
    bool string(json::string_t& v) { return value() && m_dom.string(v); }
    bool binary(json::binary_t& v) { return value() && m_dom.binary(v); }
    bool start_object(std::size_t n) { return open(false) && m_dom.start_object(n); }
    bool key(json::string_t& k) {
        if (!m_places.empty()) m_places.back().key = k;
        return m_dom.key(k);
    }
    bool end_object() { return close() && m_dom.end_object(); }
    bool start_array(std::size_t n) { return open(true) && m_dom.start_array(n); }
    bool end_array() { return close() && m_dom.end_array(); }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        return m_dom.parse_error(at, token, e);
    }

private:
    void count() {
        if (++m_values > m_limits.max_values)
            throw Refused{"more than " + std::to_string(m_limits.max_values) + " values, at " +
                          short_path(pointer(m_places))};
    }
    bool value() {
        count();
        value_done(m_places);
        return true;
    }
    bool open(bool is_array) {
        count();
        if (static_cast<int>(m_places.size()) >= m_limits.max_depth)
            throw Refused{"nested more than " + std::to_string(m_limits.max_depth) + " deep, at " +
                          short_path(pointer(m_places))};
        m_places.push_back(Place{is_array, 0, {}});
        return true;
    }
    bool close() {
        if (!m_places.empty()) m_places.pop_back();
        value_done(m_places);
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_dom;
    const JsonLimits& m_limits;
    std::vector<Place> m_places;
    std::size_t m_values = 0;
};

} // namespace

std::optional<json> parse_json(std::string_view text, const std::string& label, std::string& error,
                               const JsonLimits& limits) {
    if (text.size() > limits.max_bytes) {
        error = label + ": the file is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(limits.max_bytes) + " a file may hold";
        return std::nullopt;
    }
    try {
        json doc;
        LimitedReader reader(doc, limits);
        json::sax_parse(text.begin(), text.end(), &reader);
        return doc;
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
