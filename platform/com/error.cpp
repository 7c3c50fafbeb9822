#include "platform/com/error.h"

#include <utility>

namespace qm::com {

Error::Error(int32_t number, Text source, Text description)
    : number_(number), source_(std::move(source)), description_(std::move(description)) {
    what_ = std::to_string(number_) + " (" + ToUtf8(source_) + "): " + ToUtf8(description_);
}

Error::~Error() = default;

Text StdDescription(int32_t number) {
    // The texts of Japanese Visual Basic for the standard errors.
    switch (number) {
    case 3:
        return u"Return に対応する GoSub がありません。";
    case 5:
        return u"プロシージャの呼び出し、または引数が不正です。";
    case 6:
        return u"オーバーフローしました。";
    case 7:
        return u"メモリが不足しています。";
    case 9:
        return u"インデックスが有効範囲にありません。";
    case 11:
        return u"0 で除算しました。";
    case 13:
        return u"型が一致しません。";
    case 52:
        return u"ファイル名または番号が不正です。";
    case 53:
        return u"ファイルが見つかりません。";
    case 54:
        return u"ファイル モードが不正です。";
    case 55:
        return u"ファイルは既に開かれています。";
    case 57:
        return u"デバイス I/O エラーです。";
    case 58:
        return u"既に同名のファイルが存在しています。";
    case 61:
        return u"ディスクの空き容量が不足しています。";
    case 62:
        return u"ファイルにこれ以上データがありません。";
    case 68:
        return u"デバイスが準備されていません。";
    case 70:
        return u"書き込みできません。";
    case 71:
        return u"ディスクが準備されていません。";
    case 75:
        return u"パス名が無効です。";
    case 76:
        return u"パスが見つかりません。";
    case 91:
        return u"オブジェクト変数または With ブロック変数が設定されていません。";
    case 94:
        return u"Null の使い方が不正です。";
    case 380:
        return u"プロパティの値が不正です。";
    case 424:
        return u"オブジェクトが必要です。";
    case 429:
        return u"ActiveX コンポーネントはオブジェクトを作成できません。";
    case 438:
        return u"オブジェクトは、このプロパティまたはメソッドをサポートしていません。";
    case 440:
        return u"オートメーション エラーです。";
    case 449:
        return u"引数は省略できません。";
    case 1004:
        return u"アプリケーション定義またはオブジェクト定義のエラーです。";
    case 32755:
        return u"キャンセルが選択されました。";
    default:
        return {};
    }
}

Error StdError(int32_t number, Text source) {
    Text description = StdDescription(number);
    if (description.empty()) description = StdDescription(1004);
    return Error(number, std::move(source), std::move(description));
}

void Raise(int32_t number, Text source, Text description) {
    throw Error(number, std::move(source), std::move(description));
}

void RaiseStd(int32_t number, Text source) {
    throw StdError(number, std::move(source));
}

} // namespace qm::com
