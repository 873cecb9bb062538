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
    static int index_of(const json& v) {
        return detail::name_index(v, EnumNames<E>::list.data(), EnumNames<E>::list.size());
    }
    static void check(const json& v, FieldChecker& c) {
        if (index_of(v) >= 0) return;
        std::string names;
        for (const char* n : EnumNames<E>::list)
            names += std::string(names.empty() ? "" : ", ") + "\"" + n + "\"";
        c.error(std::string("expected ") + kind() + " (" + names + "), found " + detail::describe_json(v));
    }
    /// Only checked values come here; any other leaves `out` as it was.
    static void apply(E& out, const json& v, FieldResolver&) {
        if (int i = index_of(v); i >= 0) out = static_cast<E>(i);
    }
    static void write(E v, json& out) { detail::write_string(out, enum_name(v)); }
};

} // namespace engine
