// TypeScript types of bridge records and enums, from the same field lists the JSON codec
// reads: the generator of ui/src/bridge/operations.generated.ts collects them here.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "host/bridge/json_codec.hpp"

namespace quorvel::bridge {

// An argument record's optional members may be left out; a result always carries them.
enum class TsUse { Argument, Result };

// The named declarations (interfaces and unions) reached so far, in the order first reached.
class TsRegistry {
 public:
  using Render = std::function<std::string(TsRegistry&, TsUse)>;

  // Records a declaration; answers true the first time a name is seen in this use, so its
  // members are walked once per use.
  bool reach(const std::string& name, TsUse use, Render render);
  // Every declaration, each rendered for the widest use it was reached in.
  std::string declarations();

 private:
  // Keeps a function instead of finished text, because a name first reached in a result may later
  // be reached as an argument, which changes which members get "?".
  struct Entry {
    Render render;
    bool asArgument = false;
  };
  std::vector<std::string> order_;
  std::map<std::string, Entry> entries_;
};

// Declared ahead of its definition because the helpers below and tsType call each other.
template <typename T>
std::string tsType(TsRegistry& ts, TsUse use);

template <typename T>
struct IsTypeParameter : std::false_type {};
template <ParameterName Name>
struct IsTypeParameter<TypeParameter<Name>> : std::true_type {};

// A record template's instance, such as ListPage<SaleListEntry>: typed by the template's one
// generic declaration, which is the template instantiated with its own TypeParameters.
template <typename T>
concept GenericRecord = FieldRecord<T> && requires {
  typename T::TypeParameters;
};

template <template <typename...> class G, typename Arguments>
struct Instantiate;
template <template <typename...> class G, typename... A>
struct Instantiate<G, std::tuple<A...>> {
  using type = G<A...>;
};

template <typename T>
struct Generic;
template <template <typename...> class G, typename... A>
struct Generic<G<A...>> {
  using Declaration = typename Instantiate<G, typename G<A...>::TypeParameters>::type;
  // "SaleListEntry", "StockViewFilter, SortOrder<StockViewSort>".
  static std::string arguments(TsRegistry& ts, TsUse use) {
    std::string out;
    ((out += (out.empty() ? "" : ", ") + tsType<A>(ts, use)), ...);
    return out;
  }
};

// A type with a space in it is put in parentheses, since "string | null[]" would mean a string or
// an array of nulls; it becomes "(string | null)[]".
template <typename T>
std::string tsArrayOf(TsRegistry& ts, TsUse use) {
  std::string inner = tsType<T>(ts, use);
  return inner.find(' ') == std::string::npos ? inner + "[]" : "(" + inner + ")[]";
}

template <typename R, typename T>
std::string tsMember(TsRegistry& ts, TsUse use, const Field<R, T>& f) {
  const std::string name(f.name);
  if constexpr (IsPatch<T>::value) {
    return "  " + name + "?: " + tsType<typename T::value_type::value_type>(ts, use) + " | null;\n";
  } else if constexpr (IsOptional<T>::value) {
    const std::string type = tsType<typename T::value_type>(ts, use) + " | null";
    return "  " + name + (use == TsUse::Argument ? "?: " : ": ") + type + ";\n";
  } else {
    const bool omittable = use == TsUse::Argument && (f.presence == FieldPresence::Optional ||
                                                      f.presence == FieldPresence::Lenient);
    return "  " + name + (omittable ? "?: " : ": ") + tsType<T>(ts, use) + ";\n";
  }
}

template <typename T>
bool argumentMayOmit();

// Whether an argument may leave the member out, where a result always carries it.
template <typename R, typename T>
bool mayOmit(const Field<R, T>& f) {
  return IsOptional<T>::value || f.presence == FieldPresence::Optional ||
         f.presence == FieldPresence::Lenient;
}
template <typename R, typename T>
bool mayOmit(const Spread<R, T>&) {
  return argumentMayOmit<T>();
}
template <typename R, typename T, typename M>
bool mayOmit(const SpreadExcept<R, T, M>&) {
  return argumentMayOmit<T>();
}

// Whether a record reads differently as an argument than as a result.
template <typename T>
bool argumentMayOmit() {
  if constexpr (FieldRecord<T>) {
    return std::apply([](const auto&... f) { return (mayOmit(f) || ...); }, T::fields());
  } else {
    return false;
  }
}

// A spread record is named as a base, except in an argument when some of its members may be
// left out: there its members are written out inline, so that the base's one declaration
// keeps the form results carry (a draft and the record it saves may spread the same terms).
template <typename T>
bool spreadInline(TsUse use) {
  return use == TsUse::Argument && argumentMayOmit<T>();
}

template <FieldRecord R>
std::string renderMembers(TsRegistry& ts, TsUse use, std::vector<std::string>& bases);

template <typename R, typename T>
std::string tsMember(TsRegistry& ts, TsUse use, const Spread<R, T>&) {
  if constexpr (FieldRecord<T>) {
    if (spreadInline<T>(use)) {
      std::vector<std::string> bases;
      std::string body = renderMembers<T>(ts, use, bases);
      if (!bases.empty()) throw std::logic_error("an inline spread with bases of its own");
      return body;
    }
  }
  tsType<T>(ts, use);
  return "";
}
template <typename R, typename T, typename M>
std::string tsMember(TsRegistry& ts, TsUse use, const SpreadExcept<R, T, M>&) {
  static_assert(TableRecord<T>, "a member left out of a spread is a table's column");
  tsType<T>(ts, use);
  return "";
}

template <typename R, typename T>
std::string tsBase(TsRegistry&, TsUse, const Field<R, T>&) {
  return "";
}
template <typename R, typename T>
std::string tsBase(TsRegistry& ts, TsUse use, const Spread<R, T>&) {
  if constexpr (FieldRecord<T>) {
    if (spreadInline<T>(use)) return "";
  }
  return tsType<T>(ts, use);
}

// "ListPage<Row>" for a generic declaration, the name alone for any other record.
template <FieldRecord R>
std::string declaredName() {
  std::string name(R::kName);
  if constexpr (GenericRecord<R>) {
    std::string parameters;
    std::apply(
        [&](auto... p) {
          ((parameters += (parameters.empty() ? "" : ", ") + std::string(decltype(p)::kName)), ...);
        },
        typename R::TypeParameters{});
    name += "<" + parameters + ">";
  }
  return name;
}
template <typename R, typename T, typename M>
std::string tsBase(TsRegistry&, TsUse, const SpreadExcept<R, T, M>& s) {
  return "Omit<" + std::string(T::kName) + ", '" + record_codec::writtenName(s.left) + "'>";
}

// The members of a record in one use, and the names of the records it extends.
template <FieldRecord R>
std::string renderMembers(TsRegistry& ts, TsUse use, std::vector<std::string>& bases) {
  std::string body;
  std::apply(
      [&](const auto&... f) {
        ((body += tsMember(ts, use, f)), ...);
        (
            [&] {
              std::string base = tsBase(ts, use, f);
              if (!base.empty()) bases.push_back(base);
            }(),
            ...);
      },
      R::fields());
  return body;
}

template <FieldRecord R>
std::string renderRecord(TsRegistry& ts, TsUse use) {
  std::vector<std::string> bases;
  std::string body = renderMembers<R>(ts, use, bases);
  std::string head = "export interface " + declaredName<R>();
  for (std::size_t i = 0; i < bases.size(); ++i) head += (i ? ", " : " extends ") + bases[i];
  if (body.empty() && bases.empty()) {
    return "export type " + declaredName<R>() + " = Record<string, never>;\n";
  }
  return head + " {\n" + body + "}\n";
}

// Columns are rendered for result use and without "?", so every one is present; names go through
// camelCase to match the JSON side.
template <TableRecord R>
std::string renderTable(TsRegistry& ts) {
  std::string body;
  std::apply(
      [&](const auto&... col) {
        ((body += "  " + camelCase(col.name) + ": " +
                  tsType<typename std::decay_t<decltype(col)>::Type>(ts, TsUse::Result) + ";\n"),
         ...);
      },
      R::columns());
  return "export interface " + std::string(R::kName) + " {\n" + body + "}\n";
}

// A union of the names; an enum with a list name is declared as that constant list and the
// type of its elements, for screens that iterate the values.
template <NamedEnum E>
std::string renderEnum() {
  const std::string type(EnumNames<E>::kName);
  if constexpr (requires { EnumNames<E>::kListName; }) {
    const std::string list(EnumNames<E>::kListName);
    std::string values;
    for (const auto& [value, name] : EnumNames<E>::kValues) {
      values += (values.empty() ? "'" : ", '") + std::string(name) + "'";
    }
    return "export const " + list + " = [" + values + "] as const;\nexport type " + type +
           " = (typeof " + list + ")[number];\n";
  } else {
    std::string values;
    for (const auto& [value, name] : EnumNames<E>::kValues) {
      values += (values.empty() ? "'" : " | '") + std::string(name) + "'";
    }
    return "export type " + type + " = " + values + ";\n";
  }
}

template <typename T>
std::string tsType(TsRegistry& ts, TsUse use) {
  if constexpr (std::is_void_v<T>) {
    return "null";
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JsonText>) {
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
    return "number";
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return "unknown";
  } else if constexpr (IsTypeParameter<T>::value) {
    return std::string(T::kName);
  } else if constexpr (NamedEnum<T>) {
    const std::string name(EnumNames<T>::kName);
    ts.reach(name, TsUse::Result, [](TsRegistry&, TsUse) { return renderEnum<T>(); });
    return name;
  } else if constexpr (IsOptional<T>::value) {
    return tsType<typename T::value_type>(ts, use) + " | null";
  } else if constexpr (IsVector<T>::value) {
    return tsArrayOf<typename T::value_type>(ts, use);
  } else if constexpr (IsStringMap<T>::value) {
    return "Record<string, " + tsType<typename T::mapped_type>(ts, use) + ">";
  } else if constexpr (GenericRecord<T>) {
    using Declaration = typename Generic<T>::Declaration;
    const std::string name(T::kName);
    if (ts.reach(name, use,
                 [](TsRegistry& r, TsUse u) { return renderRecord<Declaration>(r, u); })) {
      renderRecord<Declaration>(ts, use);
    }
    return name + "<" + Generic<T>::arguments(ts, use) + ">";
  } else if constexpr (FieldRecord<T>) {
    const std::string name(T::kName);
    if (ts.reach(name, use, [](TsRegistry& r, TsUse u) { return renderRecord<T>(r, u); })) {
      renderRecord<T>(ts, use);  // reaches the member types in this use
    }
    return name;
  } else if constexpr (TableRecord<T>) {
    const std::string name(T::kName);
    if (ts.reach(name, TsUse::Result, [](TsRegistry& r, TsUse) { return renderTable<T>(r); })) {
      renderTable<T>(ts);
    }
    return name;
  } else {
    static_assert(FieldRecord<T>, "no TypeScript type for this member type");
  }
}

}  // namespace quorvel::bridge
