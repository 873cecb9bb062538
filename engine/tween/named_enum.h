#pragma once

// Enums written by name in scene files ("ease": "in_back") rather than by number, so a
// file says what it means and a misspelt name is refused with the names that would do.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

/// The names of enum E's values, in the order of the values (0, 1, 2...). Specialise with
///   template <> struct EnumNames<E> { static constexpr const char* kind = "..."; static constexpr std::array
///   list{...}; };
template <class E> struct EnumNames;

/// E's value of that name, if it has one.
template <class E> std::optional<E> enum_from_name(std::string_view name) {
    const auto& list = EnumNames<E>::list;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (name == list[i]) return static_cast<E>(i);
    }
    return std::nullopt;
}

/// The name of `value`.
template <class E> const char* enum_name(E value) {
    auto i = static_cast<std::size_t>(value);
    return i < EnumNames<E>::list.size() ? EnumNames<E>::list[i] : "?";
}

/// A FieldCodec for an enum that has EnumNames.
template <class E> struct NamedEnumCodec {
    static const char* kind() { return EnumNames<E>::kind; }
    static void check(const json& v, FieldChecker& c) {
        if (v.is_string() && enum_from_name<E>(v.template get<std::string>())) return;
        std::string names;
        for (const char* n : EnumNames<E>::list)
            names += std::string(names.empty() ? "" : ", ") + "\"" + n + "\"";
        c.error(std::string("expected ") + kind() + " (" + names + "), found " + detail::describe_json(v));
    }
    static void apply(E& out, const json& v, FieldResolver&) {
        out = *enum_from_name<E>(v.template get<std::string>());
    }
    static json write(E v) { return enum_name(v); }
};

} // namespace engine
