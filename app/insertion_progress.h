#pragma once
// How an insertion shows its progress: the progress bar follows the symbol's columns while the
// block is built and the time spent waiting for the CAD; on the window, "column / columns" in
// the count label (ProgressCount) as well.

#include "form_view.h"

namespace orvane {

class InsertionProgress {
public:
  virtual ~InsertionProgress() = default;
  // The bar runs from 0 to Steps and stands at 0.
  virtual void Start(int Steps) = 0;
  // Column (from 0) of Columns is being added.
  virtual void ShowColumn(int Column, int Columns) = 0;
  // Elapsed of at most Limit milliseconds spent waiting for the CAD.
  virtual void ShowWait(int Elapsed, int Limit) = 0;
  // The bar back at 0.
  virtual void Finish() = 0;
  // True once the user has asked to stop (Escape); an insertion that can stop asks between steps.
  virtual bool CancelRequested() { return false; }
  // The block is handed over and the insertion waits while the user places it in the CAD.
  virtual void AwaitPlacement() {}
};

// Escape is watched for in View while an insertion runs, whichever way it ends: it makes
// CancelRequested true instead of acting on the window.
class CancelWatched {
public:
  explicit CancelWatched(FormView& View) : FView(View) { FView.WatchForCancel(true); }
  ~CancelWatched() { FView.WatchForCancel(false); }
  CancelWatched(const CancelWatched&) = delete;
  CancelWatched& operator=(const CancelWatched&) = delete;

private:
  FormView& FView;
};

// The window's progress bar and its count label; messages are processed at each column and each wait.
class ViewProgress : public InsertionProgress {
public:
  explicit ViewProgress(FormView& View) : FView(View) {}
  void Start(int Steps) override;
  void ShowColumn(int Column, int Columns) override;
  void ShowWait(int Elapsed, int Limit) override;
  void Finish() override;
  bool CancelRequested() override { return FView.CancelRequested(); }
  // The status line asks the user to place the block in the CAD.
  void AwaitPlacement() override;

private:
  FormView& FView;
};

}  // namespace orvane
