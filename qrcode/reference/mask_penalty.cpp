/*
 * Scores a matrix by adding four independent scans that share no state. Each reads the cells
 * afresh, so the matrix must be completely filled before the total means anything.
 */
#include "mask_penalty.h"

#include <cstdlib>

#include "qrcode/qr_standard.h"

namespace orvane::reference {

int MaskPenalty(const TByteMatrix& Matrix) {
  return RunPenalty(Matrix) + BlockPenalty(Matrix) + FinderLikePenalty(Matrix) + DarkBalancePenalty(Matrix);
}

int RunPenalty(const TByteMatrix& Matrix) {
  return RunPenaltyInLines(Matrix, true) + RunPenaltyInLines(Matrix, false);
}

int RunPenaltyInLines(const TByteMatrix& Matrix, bool ScanRows) {
  const int Lines = ScanRows ? Matrix.Height() : Matrix.Width();
  const int Length = ScanRows ? Matrix.Width() : Matrix.Height();
  int Penalty = 0;
  for (int Line = 0; Line < Lines; ++Line) {
    int Run = 0;
    // Differs from 0, 1 and the empty cell -1, so the first cell starts a new run.
    int Previous = -2;
    for (int I = 0; I < Length; ++I) {
      const int Cell = ScanRows ? Matrix.Get(I, Line) : Matrix.Get(Line, I);
      if (Cell == Previous) {
        ++Run;
      } else {
        Run = 1;
        Previous = Cell;
      }
      // Charged while the run grows, so a run of seven costs 3 + 1 + 1 = 5.
      if (Run == 5)
        Penalty += PenaltyN1;
      else if (Run > 5)
        Penalty += 1;
    }
  }
  return Penalty;
}

int BlockPenalty(const TByteMatrix& Matrix) {
  int Penalty = 0;
  for (int Y = 0; Y + 1 < Matrix.Height(); ++Y)
    for (int X = 0; X + 1 < Matrix.Width(); ++X) {
      const int Cell = Matrix.Get(X, Y);
      // Windows overlap: a 3 x 3 area of one colour holds four of them and costs 12.
      if (Cell == Matrix.Get(X + 1, Y) && Cell == Matrix.Get(X, Y + 1) && Cell == Matrix.Get(X + 1, Y + 1))
        Penalty += PenaltyN2;
    }
  return Penalty;
}

int FinderLikePenalty(const TByteMatrix& Matrix) {
  static constexpr int Pattern[7] = {1, 0, 1, 1, 1, 0, 1};
  const int W = Matrix.Width();
  const int H = Matrix.Height();
  // Cell At(K) of a line; the four cells before or after the pattern must lie inside it.
  auto Matches = [](auto At, int Start, int Length) {
    if (Start + 6 >= Length) return false;
    for (int K = 0; K < 7; ++K)
      if (At(Start + K) != Pattern[K]) return false;
    auto Light = [&At](int From) {
      for (int K = From; K < From + 4; ++K)
        if (At(K) != 0) return false;
      return true;
    };
    // The bounds are tested before the cells are read. Light cells on both sides still count the
    // pattern once.
    return (Start + 10 < Length && Light(Start + 7)) || (Start >= 4 && Light(Start - 4));
  };
  int Count = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      if (Matches([&](int K) { return Matrix.Get(K, Y); }, X, W)) ++Count;
      if (Matches([&](int K) { return Matrix.Get(X, K); }, Y, H)) ++Count;
    }
  return PenaltyN3 * Count;
}

int DarkBalancePenalty(const TByteMatrix& Matrix) {
  const int Total = Matrix.Width() * Matrix.Height();
  if (Total == 0) return 0;
  int Dark = 0;
  for (int Y = 0; Y < Matrix.Height(); ++Y)
    for (int X = 0; X < Matrix.Width(); ++X)
      if (Matrix.Get(X, Y) == 1) ++Dark;
  // Multiplying before the integer division keeps whole steps only: of 441 cells, 250 dark give 59
  // * 10 / 441 = 1 step, so 10 points, while 200 dark give 410 / 441 = 0.
  return PenaltyN4 * ((std::abs(2 * Dark - Total) * 10) / Total);
}

}  // namespace orvane::reference
