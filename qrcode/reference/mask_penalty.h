#pragma once
// Reference path: the four mask penalty rules as the design states them, cell by cell over a
// TByteMatrix. The encoder scores its masks with fast::MaskPenalty (fast/symbol_layout.h),
// which is tested to give the same totals.

#include "qrcode/byte_matrix.h"

namespace orvane::reference {

// The mask penalty of a finished matrix: the sum of the four rules below.
int MaskPenalty(const TByteMatrix& Matrix);
// Rule 1 along the rows and along the columns.
int RunPenalty(const TByteMatrix& Matrix);
// Rule 1 along the rows (ScanRows true) or the columns: N1 for a run of five equal cells, one
// more for each further cell of the run.
int RunPenaltyInLines(const TByteMatrix& Matrix, bool ScanRows);
// Rule 2: N2 for every 2 x 2 window of one colour.
int BlockPenalty(const TByteMatrix& Matrix);
// Rule 3: N3 for each 1:1:3:1:1 pattern with four light cells inside the matrix before or
// after it, per direction.
int FinderLikePenalty(const TByteMatrix& Matrix);
// Rule 4: N4 for each whole 5 % step of dark cells away from half.
int DarkBalancePenalty(const TByteMatrix& Matrix);

}  // namespace orvane::reference
