// OpenEnum: an enum column whose rows may come from a newer version, with a name this one does
// not know. It keeps the stored name and answers the value when it is known, so each reader
// says in one place what an unknown name means (a promotion kind that takes nothing off).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/enum_names.hpp"

namespace quorvel {

//   rows::Promotion row;
//   row.kind = PromotionKind::Price;                                    // written by name
//   PromotionKind kind = row.kind.known().value_or(PromotionKind::Percent);
template <NamedEnum E>
struct OpenEnum {
  std::string name;

  // Implicit, so a row takes a value as it takes any other: row.kind = PromotionKind::Price.
  OpenEnum(E value) : name(enumName(value)) {}
  explicit OpenEnum(std::string stored) : name(std::move(stored)) {}

  // The value the stored name stands for; nothing for a name this version does not have.
  std::optional<E> known() const { return enumFromName<E>(name); }

  bool operator==(const OpenEnum&) const = default;
};

}  // namespace quorvel
