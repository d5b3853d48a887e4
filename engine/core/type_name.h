// TypeName<T>(): the unqualified name of a type, taken from the compiler's function signature.
//
//   TypeName<game::ConfigManager>() == "ConfigManager"
//
// Namespaces and enclosing classes are dropped; template arguments are kept as the compiler spells
// them. Used where the design names things after their type (a manager's object is named exactly as
// its type) and in log messages.
#pragma once

#include <string_view>

namespace engine {

namespace type_name_detail {

constexpr std::string_view Unqualified(std::string_view name) {
  // Drop everything up to the last "::" that is outside template brackets.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

template <typename T>
constexpr std::string_view Raw() {
  // GCC and Clang: "... Raw() [with T = ns::Type; ...]" / "... Raw() [T = ns::Type]".
  std::string_view signature = __PRETTY_FUNCTION__;
  size_t begin = signature.find("T = ") + 4;
  size_t end = signature.find_first_of(";]", begin);
  return signature.substr(begin, end - begin);
}

}  // namespace type_name_detail

template <typename T>
constexpr std::string_view TypeName() {
  return type_name_detail::Unqualified(type_name_detail::Raw<T>());
}

}  // namespace engine
