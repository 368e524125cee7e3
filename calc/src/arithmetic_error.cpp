/*
 * Maps a fault code to the German text what() returns; the constructor stores the code itself
 * beside it.
 */
#include "calc/extended.h"

namespace calc {
namespace {

const char* messageOf(FloatFault fault) {
    switch (fault) {
    case FloatFault::DivisionByZero:
        return "Gleitkommadivision durch Null";
    case FloatFault::Overflow:
        return "Gleitkommaüberlauf";
    case FloatFault::InvalidOperation:
        return "Ungültige Gleitkommaoperation";
    }
    // Only a value outside the enumerators gets here.
    return "Ungültige Gleitkommaoperation";
}

}  // namespace

ArithmeticError::ArithmeticError(FloatFault fault)
    : std::runtime_error(messageOf(fault)), fault_(fault) {}

}  // namespace calc
