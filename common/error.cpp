/*
 * Throws the identifier and text as an Error, so raise never returns.
 */
#include "common/error.hpp"

namespace splitmex {

void raise(const char* id, const std::string& text) { throw Error(id, text); }

}  // namespace splitmex
