// The decimal separator every number text is read and written with: the
// caller's, "." when the caller has none.
//   separatorOrDot(",") -> ","     separatorOrDot("") -> "."
#pragma once

#include <string_view>

namespace calc::detail {

constexpr std::string_view separatorOrDot(std::string_view separator) {
    return separator.empty() ? std::string_view(".") : separator;
}

}  // namespace calc::detail
