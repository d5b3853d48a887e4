/*
 * Turns the alternative held at run time back into its static type with std::visit, which selects
 * the class name or the serializer for it.
 */
#include "settings/nrbf/any_record.h"

#include <stdexcept>

#include "settings/binary_serializer.h"

namespace game::nrbf {

std::string_view RecordClassName(const AnyRecord& record) {
  return std::visit(
      []<class P>(const P&) -> std::string_view {
        if constexpr (std::is_same_v<P, std::monostate>) {
          return "";
        } else {
          return StreamName<typename P::element_type>::kName;
        }
      },
      record);
}

std::vector<uint8_t> WriteStream(const AnyRecord& record) {
  return std::visit(
      []<class P>(const P& p) -> std::vector<uint8_t> {
        if constexpr (std::is_same_v<P, std::monostate>) {
          throw std::invalid_argument("WriteStream: no record");
        } else {
          // The pointer is dereferenced unchecked, so the alternative held must not be a null
          // shared_ptr.
          return BinarySerializer::ToByteArray(*p);
        }
      },
      record);
}

}  // namespace game::nrbf
