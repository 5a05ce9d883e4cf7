// The one exception type of the split library: an identifier and a text.
// The module frame turns it into a host error once every resource of the
// call has been released; nothing else of the host is needed here.
#pragma once

#include <exception>
#include <string>

namespace splitmex {

class Error : public std::exception {
public:
  Error(std::string id, std::string text) : id_(std::move(id)), text_(std::move(text)) {}
  const char* id() const noexcept { return id_.c_str(); }
  const char* what() const noexcept override { return text_.c_str(); }

private:
  std::string id_;
  std::string text_;
};

[[noreturn]] void raise(const char* id, const std::string& text);

// Identifiers a caller can meet. The first five are the system's own; the
// rest cover what the host would check and the faults we refuse.
namespace ids {
inline constexpr const char* wrong_number_of_inputs = "EMLRT:runTime:WrongNumberOfInputs";
inline constexpr const char* too_many_outputs = "EMLRT:runTime:TooManyOutputArguments";
inline constexpr const char* no_candidate = "Coder:toolbox:eml_min_or_max_varDimZero";
inline constexpr const char* inner_dim = "Coder:MATLAB:innerdim";
inline constexpr const char* forloop_overflow = "Coder:toolbox:int_forloop_overflow";
inline constexpr const char* dec2bin_invalid_bit_arg = "MATLAB:dec2bin:InvalidBitArg";
inline constexpr const char* dec2bin_non_negative_finite = "MATLAB:dec2bin:MustBeNonNegativeFinite";

inline constexpr const char* input_class = "splitmex:inputClass";          // wrong class, complex, sparse
inline constexpr const char* input_size = "splitmex:inputSize";            // wrong shape, or over the bound
inline constexpr const char* length_mismatch = "splitmex:lengthMismatch";  // y and x differ in length
inline constexpr const char* min_length = "splitmex:minLength";            // min_length outside its range
inline constexpr const char* empty_criterion = "splitmex:emptyCriterion";  // threshold rule without a threshold
inline constexpr const char* size_overflow = "splitmex:sizeOverflow";      // an element count leaves int32
inline constexpr const char* allocation = "splitmex:allocation";           // the allocator returned nothing
inline constexpr const char* index_out_of_range = "splitmex:indexOutOfRange";
inline constexpr const char* dimension_mismatch = "splitmex:dimensionMismatch";
}  // namespace ids

}  // namespace splitmex
