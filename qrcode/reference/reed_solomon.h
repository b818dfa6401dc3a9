#pragma once
// Reference path: polynomial division over TGenericGF, which the fast path
// (fast/error_correction.h) is tested against; the encoder itself does not run it.
// TReedSolomonEncoder: error-correction codewords over a TGenericGF, with a cache of generator
// polynomials. The field must outlive the encoder.

#include "qrcode/reference/generic_gf.h"

namespace orvane {

class TReedSolomonEncoder {
public:
  // Keeps the field; the cache starts with the generator of degree 0, the polynomial 1.
  explicit TReedSolomonEncoder(TGenericGF* AField);

  // The generator polynomial of the given degree, (x - a^b)(x - a^(b+1))... with b the field's
  // generator base; extends the cache as needed. Null for a negative degree and for one whose
  // factors would need an exponent past the field's table (above 256 for the QR field).
  TGenericGFPoly* BuildGenerator(int Degree);
  // Writes the ECBytes error-correction codewords into the last ECBytes entries of ToEncode.
  // Leaves ToEncode unchanged when ECBytes <= 0, when no data entries remain or when the field
  // has no generator of that degree.
  void Encode(TIntegerArray& ToEncode, int ECBytes);

  std::size_t CachedGeneratorCount() const { return FCachedGenerators.size(); }

private:
  TGenericGF* FField;
  std::vector<TGenericGFPoly*> FCachedGenerators;
};

}  // namespace orvane
