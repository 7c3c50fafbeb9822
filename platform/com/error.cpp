/*
 * Builds and throws the system's errors, and supplies the Japanese text for standard numbers. An
 * error made from a fault first has its sentence written out, then keeps the fault beside it, so
 * the two agree; one made from a sentence has no fault. The standard route looks its text up by
 * number and then goes through the same constructor.
 */
#include "platform/com/error.h"

#include <utility>

namespace qm::com {

Error::Error(int32_t number, Text source, Text description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {
    // Reads the members, because the parameters have been moved from by now. The text is made here
    // so that what() can return it without allocating or throwing.
    what_ = std::to_string(number_) + " (" + ToUtf8(source_) + "): " + ToUtf8(description_);
}

Error::Error(int32_t number, Text source, Fault fault)
    : Error(number, std::move(source), FaultText(fault, FaultLanguage::Japanese)) {
    // The fault is moved only after the delegated constructor has read it for the sentence. Copies
    // of the error share this one constant fault.
    fault_ = std::make_shared<const Fault>(std::move(fault));
}

Error::~Error() = default;

Fault ReasonOf(const Error &e) {
    // A plain sentence becomes the single argument of a Given fault, so FaultText can still pass
    // it through a client's own lookup.
    if (e.fault()) return *e.fault();
    return Fault(FaultKind::Given, {e.description()});
}

Text StdDescription(int32_t number) {
    // The texts of Japanese Visual Basic for the standard errors.
    switch (number) {
    case err::kReturnWithoutGoSub:
        return u"Return に対応する GoSub がありません。";
    case err::kInvalidCall:
        return u"プロシージャの呼び出し、または引数が不正です。";
    case err::kOverflow:
        return u"オーバーフローしました。";
    case err::kOutOfMemory:
        return u"メモリが不足しています。";
    case err::kSubscript:
        return u"インデックスが有効範囲にありません。";
    case err::kDivisionByZero:
        return u"0 で除算しました。";
    case err::kTypeMismatch:
        return u"型が一致しません。";
    case err::kBadFileName:
        return u"ファイル名または番号が不正です。";
    case err::kFileNotFound:
        return u"ファイルが見つかりません。";
    case err::kBadFileMode:
        return u"ファイル モードが不正です。";
    case err::kFileAlreadyOpen:
        return u"ファイルは既に開かれています。";
    case err::kDeviceIO:
        return u"デバイス I/O エラーです。";
    case err::kFileExists:
        return u"既に同名のファイルが存在しています。";
    case err::kDiskFull:
        return u"ディスクの空き容量が不足しています。";
    case err::kInputPastEnd:
        return u"ファイルにこれ以上データがありません。";
    case err::kDeviceUnavailable:
        return u"デバイスが準備されていません。";
    case err::kPermissionDenied:
        return u"書き込みできません。";
    case err::kDiskNotReady:
        return u"ディスクが準備されていません。";
    case err::kPathFileAccess:
        return u"パス名が無効です。";
    case err::kPathNotFound:
        return u"パスが見つかりません。";
    case err::kObjectNotSet:
        return u"オブジェクト変数または With ブロック変数が設定されていません。";
    case err::kInvalidNull:
        return u"Null の使い方が不正です。";
    case err::kInvalidProperty:
        return u"プロパティの値が不正です。";
    case err::kObjectRequired:
        return u"オブジェクトが必要です。";
    case err::kCannotCreate:
        return u"ActiveX コンポーネントはオブジェクトを作成できません。";
    case err::kNoSuchMember:
        return u"オブジェクトは、このプロパティまたはメソッドをサポートしていません。";
    case err::kAutomation:
        return u"オートメーション エラーです。";
    case err::kArgNotOptional:
        return u"引数は省略できません。";
    case err::kAppDefined:
        return u"アプリケーション定義またはオブジェクト定義のエラーです。";
    case err::kDialogCancelled:
        return u"キャンセルが選択されました。";
    default:
        // Empty means unknown, and StdError relies on that: a new number without a case here gets
        // the text of kAppDefined.
        return {};
    }
}

Error StdError(int32_t number, Text source) {
    Text description = StdDescription(number);
    // Only the text falls back; the number stays. An unlisted 1234 is still raised as 1234, with
    // the description of 1004.
    if (description.empty()) description = StdDescription(err::kAppDefined);
    return Error(number, std::move(source), std::move(description));
}

void Raise(int32_t number, Text source, Text description) {
    throw Error(number, std::move(source), std::move(description));
}

// A bare FaultKind converts to Fault, so a kind without arguments can be passed here directly.
void Raise(int32_t number, Text source, Fault fault) {
    throw Error(number, std::move(source), std::move(fault));
}

void RaiseStd(int32_t number, Text source) {
    throw StdError(number, std::move(source));
}

} // namespace qm::com
