#pragma once
// A strict reader for the AutoLISP block files the program writes: comment lines, one setq of
// numbers, regapp of an application name, entmake of (list (cons code value) ...) for BLOCK,
// SOLID, HATCH, INSERT, TEXT, STYLE and ENDBLK, the list of an entity ended perhaps by the quoted
// extended data '(-3 ("APP" (code . value) ...)), and two guards:
//   (if (not (tblsearch "STYLE" "NAME")) (entmake ...))  the entmake only when the drawing has
//                                                        no text style of that name;
//   (if (not (findfile "PATH")) (progn FORM ...))         the forms only while no file is at the
//                                                        full path PATH.
// Anything else is a load error at its line and column, so a malformed file cannot pass for a
// good one. So is an entmake that the CAD answers with nil: a BLOCK whose name the CAD refuses,
// a SOLID whose corners are not in Z order, a HATCH whose groups are missing, out of order or
// disagree with their counts, or whose boundary is open, and extended data the CAD refuses: a
// malformed -3 list or one Drawing::XDataRefusal refuses (an application not registered, a
// string over 255 bytes, more than 16 KB).
//
// The file is carried out as AutoLISP's load carries it out: one form after another, each read
// when its turn comes, a guard's forms each in a turn of their own. An error ends the load at its
// form; what the forms before it did stays, and a block whose ENDBLK has not come is not defined.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim_drawing.h"

namespace orvane::cad::sim {

struct LoadError {
  int Line;
  int Column;
  std::string Message;
};

// findfile's answer for a full path: true when a file is there.
using FileLookup = std::function<bool(const std::u16string& Path)>;

// findfile as the CAD answers it on this machine: from the disk.
bool FileOnDisk(const std::u16string& Path);

// One load under way into Target, which must outlive it: each Step carries out the file's next
// form. Lookup answers findfile.
class LispLoad {
public:
  LispLoad(std::u16string Text, Drawing& Target, FileLookup Lookup = FileOnDisk);
  ~LispLoad();
  LispLoad(const LispLoad&) = delete;
  LispLoad& operator=(const LispLoad&) = delete;

  // True once the last form is carried out or an error has ended the load.
  bool Done() const;
  // Carries out the next form; the error that ends the load there, if one does. Nothing once
  // Done.
  std::optional<LoadError> Step();

private:
  struct State;
  std::unique_ptr<State> FState;
};

// Carries out the whole file at once; the error that ended it, if one did. Each BLOCK ... ENDBLK
// defines its block anew (Drawing::DefineBlock).
std::optional<LoadError> LoadLispText(const std::u16string& Text, Drawing& Target, const FileLookup& Lookup = FileOnDisk);

}  // namespace orvane::cad::sim
