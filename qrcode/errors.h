#pragma once
// The exceptions of the encoder. The encoder raises only EQRMatrixTooLarge.

#include <stdexcept>
#include <string>

namespace orvane {

// An operation that is not valid in the object's current state.
class EInvalidOperation : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The text does not fit the version in force, or a matrix would be larger than 177 x 177.
class EQRMatrixTooLarge : public EInvalidOperation {
public:
  EQRMatrixTooLarge() : EInvalidOperation(Message) {}
  static constexpr const char* Message = "Trying to store too many bytes";
};

}  // namespace orvane
