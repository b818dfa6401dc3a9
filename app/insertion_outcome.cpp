#include "insertion_outcome.h"

#include <string>

#include "platform/text_encoding.h"

namespace orvane {

namespace {

std::u16string PathText(const std::filesystem::path& Path) {
  const std::u8string Bytes = Path.u8string();
  return platform::Utf8ToText(std::string(Bytes.begin(), Bytes.end()));
}

std::u16string Number(int Value) {
  const std::string Digits = std::to_string(Value);
  return std::u16string(Digits.begin(), Digits.end());
}

// The insertion runs in one undo step of the CAD's, so one Undo there takes back all of it, a
// block left half-changed included.
std::u16string UndoHint(const std::u16string& Cad) {
  return Cad + u" で「元に戻す」(U コマンド) を一度実行すると、挿入前の図面に戻ります。";
}

}  // namespace

InsertionOutcome MakeInsertionOutcome(InsertionResult Result, const std::u16string& Cad, const std::u16string& BlockName,
                                      const std::filesystem::path& BlockFile, bool Placed,
                                      const std::optional<BlockLeft>& Left, LoadStop Load) {
  const std::u16string Block = u"ブロック「" + BlockName + u"」";
  const std::u16string NewlyInserted = Block + u"を新しく挿入しました。" + (Placed ? u"" : u"配置する位置を指定してください。");
  const BlockLeft Held = Left.value_or(BlockLeft{BlockName});
  const std::u16string HeldBlock = u"ブロック「" + Held.Name + u"」";
  std::u16string Message;
  switch (Result) {
    case InsertionResult::Inserted:
      Message = Placed ? Block + u"を " + Cad + u" に挿入し、配置しました。"
                       : Block + u"を " + Cad + u" に挿入しました。配置する位置を指定してください。";
      break;
    case InsertionResult::FileOnly:
      Message = Cad + u" が見つからないため、" + Block + u"のファイルだけを書き出しました: " + PathText(BlockFile);
      break;
    case InsertionResult::CadNotRunning:
      Message = Cad + u" が起動していないため、挿入しませんでした。";
      break;
    case InsertionResult::BlockNotLoaded:
      // A load given up on was still under way: it did not fail, it took too long.
      Message = Cad + u" が" + Block + (Load == LoadStop::None ? u"を読み込めなかったため" : u"を時間内に読み込み終えなかったため") +
                u"、挿入しませんでした。";
      break;
    case InsertionResult::LeftAtOrigin:
      Message = Block + u"を原点に挿入しました。モデル空間でないか、現在の画層が非表示・フリーズ・ロックのため、"
                        u"配置は行いませんでした。";
      break;
    case InsertionResult::NotInserted:
      Message = Cad + u" に" + Block + u"を挿入できませんでした。";
      break;
    case InsertionResult::CadRefused:
      Message = Cad + u" が操作を受け付けなかったため、挿入を中止しました。";
      break;
    case InsertionResult::OldBlockKept:
      Message = Cad + u" が操作を受け付けなかったため、挿入を中止しました。既存の" + Block + u"は元のままです。";
      break;
    case InsertionResult::UserLayerNotRestored:
      Message = Cad + u" が元の現在画層に戻す操作を受け付けなかったため、挿入を中止しました。現在画層は「0」のままです。";
      break;
    case InsertionResult::CadBusy:
      Message = Cad + u" がコマンドを実行中のため、挿入しませんでした。コマンドを終了してから、もう一度挿入してください。";
      break;
    case InsertionResult::ExistingBlockKept:
      Message = u"既存の" + Block + u"を残すため、" + Cad + u" に挿入しませんでした。図面は元のままです。";
      break;
    case InsertionResult::ExistingBlocksKept:
      Message = u"表の QR コードと同じ名前の既存のブロックを残すため、" + Block + u"を " + Cad +
                u" に挿入しませんでした。図面は元のままです。";
      break;
    case InsertionResult::PlacementNotAwaited:
      Message = Block + u"を " + Cad + u" に挿入しました。配置の完了を待ちきれなかったため、配置は挿入とは別に元に戻す操作になります。";
      break;
    case InsertionResult::Cancelled:
      Message = u"取り消したため、" + Block + u"を " + Cad + u" に挿入しませんでした。";
      break;
    case InsertionResult::Switched:
      Message = Cad + u" の図面で選んだ QR コードを、" + Block + u"に置き換えました。";
      break;
    case InsertionResult::PickedReferenceGone:
      Message = Cad + u" の図面で選んだ QR コードが見つからないため、" + NewlyInserted;
      break;
    case InsertionResult::PickedInOtherDrawing:
      Message = u"QR コードを読み込んだ図面が " + Cad + u" の現在の図面ではないため、選んだ QR コードは置き換えず、現在の図面に" +
                NewlyInserted;
      break;
    case InsertionResult::PickedReferenceChanged:
      Message = Cad + u" の図面で選んだ参照が読み込んだ後に別のブロックに変わったため、その参照は置き換えず、" + NewlyInserted;
      break;
    case InsertionResult::PickedReferenceLocked:
      Message = Cad + u" の図面で選んだ QR コードの画層がロックされているため、置き換えませんでした。図面は元のままです。"
                      u"画層のロックを解除してから、もう一度挿入してください。";
      break;
    case InsertionResult::PlacementCancelled:
      Message = Cad + u" で配置が取り消されたため、" + Block + u"の参照は図面にありません。ブロックの定義は図面に残っています。";
      break;
    case InsertionResult::BlockLeftMixed:
      Message = Cad + u" が図形の削除を受け付けなかったため、挿入を中止しました。" + HeldBlock + u"には元の図形 " +
                Number(Held.OldEntities) + u" 個と新しい図形 " + Number(Held.NewEntities) +
                u" 個が重なって残っています。" + UndoHint(Cad);
      break;
    case InsertionResult::AddedEntitiesLeft:
      Message =
          Cad + u" が操作を受け付けなかったため、挿入を中止しました。" +
          (Held.OldEntities > 0 ? u"既存の" + HeldBlock + u"には、元の図形 " + Number(Held.OldEntities) + u" 個のほかに"
                                : HeldBlock + u"には") +
          u"、追加途中の図形 " + Number(Held.NewEntities) + u" 個が残っています。" + UndoHint(Cad);
      break;
  }
  switch (Load) {
    case LoadStop::None: break;
    case LoadStop::Stopped:
      Message += u"読み込みは途中で止めました。それまでに読み込まれたブロックも含め、" + UndoHint(Cad);
      break;
    case LoadStop::Awaited:
      Message += u"読み込みを止められなかったため、終わるまで待ちました。読み込まれたブロックも含め、" + UndoHint(Cad);
      break;
    case LoadStop::StillRunning:
      Message += Cad + u" の読み込みは終わるのを待ちきれませんでした。このあと定義されるブロックは、挿入とは別に元に戻す操作になります。";
      break;
  }
  return {Result, BlockName, BlockFile, Message, Placed, Left, Load};
}

}  // namespace orvane
