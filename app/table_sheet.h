#pragma once
// The window's sheet of codes from a table: the file picked in the system's dialog, where the
// kind of file chosen tells the columns; the table read and checked as orvane-qr reads it; what
// it gives shown and the user asked; the sheet inserted into the CAD as one block. Every step
// says in Japanese what happened.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cad/automation.h"
#include "cad/block_geometry.h"
#include "form_view.h"
#include "insertion_outcome.h"
#include "platform/table_file.h"
#include "qrcode/qr_code_generator.h"

namespace orvane {

// The column choices the dialog offers as kinds of file: Current first when it is none of the
// usual ones, then the text in column 1 or 2 with the label beside it (column 2 when the table
// has it) or none, each with and without a row of titles.
std::vector<platform::ColumnChoice> ColumnChoices(const platform::ColumnChoice& Current);
// The dialog's kind of file for a choice: what the columns hold, in Japanese, and the patterns
// of the tables a spreadsheet saves.
FileKind ColumnChoiceKind(const platform::ColumnChoice& Choice);

// What the window gives the sheet.
struct TableSheetInput {
  TErrorCorrectionOrdinal Level = ecoM;
  int Encoding = 0;
  // The smallest version of every code.
  int Version = 1;
  double Scale = 1.0;
  cad::BlockStyle Style;
  // Where nanoCAD's block file goes.
  std::filesystem::path BlockFile;
};

// Where the last table came from and its columns, kept in the settings file.
struct TableSheetMemory {
  std::filesystem::path Folder;
  platform::ColumnChoice Columns;
};

// What the flow did: the status line's sentence and, when the CAD was driven, its outcome.
struct TableSheetResult {
  std::u16string Message;
  std::optional<InsertionOutcome> Outcome;
};

// The whole flow from the file dialog to the hand-over. Into BricsCAD when it is running, as its
// button decides, else into nanoCAD (the block file written either way). A table with rows
// that cannot be codes inserts nothing: the error box lists every such line and why. Blocks of
// the drawing under the codes' names that are not our codes of their texts are redefined only
// when the user answers Yes to the view's question about them. Memory takes the folder and
// columns picked. Raises platform::EFileWriteError when the block file
// cannot be written.
TableSheetResult MakeSheetFromTable(FormView& View, const cad::CadEnvironment& Cad, TableSheetMemory& Memory,
                                    const TableSheetInput& Input);

}  // namespace orvane
