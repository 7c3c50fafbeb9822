#!/usr/bin/env python3
"""Writes quillmap_en.ts from the table below (Japanese source text -> English).

The interface's texts are translated as whole lines: a menu caption, a button, a label,
or one line of a message. Add a row here for a new caption or message line and run
this script; the build turns the .ts file into the .qm file the program loads.
"""
import os
from xml.sax.saxutils import escape

ROWS = [
    # Menus and commands.
    ("ﾌｧｲﾙ(&F)", "&File"), ("編集(&E)", "&Edit"), ("表示(&V)", "&View"), ("ﾍﾙﾌﾟ(&H)", "&Help"),
    ("ﾌｧｲﾙ名", "File Names"), ("ﾌｧｲﾙﾎﾟｯﾌﾟｱｯﾌﾟ", "File Pop-up"), ("関数ﾎﾟｯﾌﾟｱｯﾌﾟ", "Procedure Pop-up"),
    ("関数内容ﾎﾟｯﾌﾟｱｯﾌﾟ", "Procedure Text Pop-up"),
    ("開く(&O)...", "&Open..."), ("ｴｸｽﾎﾟｰﾄ(&E)...", "&Export..."), ("印刷(&P)...", "&Print..."),
    ("終了(&X)", "E&xit"), ("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&C)", "&Copy to Clipboard"),
    ("検索(&F)...", "&Find..."), ("次を検索(&N)", "Find &Next"), ("前を検索(&V)", "Find Pre&vious"),
    ("プロジェクト内を検索(&S)...", "&Search in Project..."),
    ("プロシージャへ移動(&G)...", "&Go to Procedure..."),
    ("プロシージャの絞り込み(&L)", "Fi&lter Procedures"),
    ("常に手前に表示(&M)", "Always on &Top"), ("ﾀｽｸﾊﾞｰに格納(&T)", "Put in &Task Bar"),
    ("ﾌｧｲﾙ名のみ表示", "File Name Only"), ("ﾌﾙﾊﾟｽ名を表示", "Full Path"),
    ("ﾌｫﾝﾄ(&F)...", "&Font..."), ("行番号(&L)", "&Line Numbers"),
    ("構文の色分け(&C)", "Syntax &Colouring"), ("等幅フォント(&W)", "Fixed-&Width Font"),
    ("プロシージャの種類の印(&K)", "Procedure &Kind Marks"),
    ("目次(&C)", "&Contents"), ("ﾄﾋﾟｯｸの検索(&F)", "&Find a Topic"),
    ("ﾊﾞｰｼﾞｮﾝ情報(&A)...", "&About Quill Map..."), ("ｸﾘｱ(&C)", "&Clear"),
    ("ﾌｧｲﾙに出力(&E)...", "&Export to File..."), ("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "Copy to Clip&board"),
    ("文字コード(&C)", "&Encoding"),
    ("日本語 (シフト JIS) - 932", "Japanese (Shift JIS) - 932"),
    ("西ヨーロッパ言語 (Windows-1252) - 1252", "Western European (Windows-1252) - 1252"),
    ("中央ヨーロッパ言語 (Windows-1250) - 1250", "Central European (Windows-1250) - 1250"),
    ("キリル言語 (Windows-1251) - 1251", "Cyrillic (Windows-1251) - 1251"),
    ("簡体字中国語 (GBK) - 936", "Chinese Simplified (GBK) - 936"),
    ("韓国語 - 949", "Korean - 949"),
    ("繁体字中国語 (Big5) - 950", "Chinese Traditional (Big5) - 950"),
    # Toolbar.
    ("ファイルを開く", "Open File"), ("エクスポート", "Export"), ("印刷", "Print"),
    ("フォント名", "Font Name"), ("フォントサイズ", "Font Size"), ("太字", "Bold"),
    ("斜体", "Italic"), ("下線", "Underline"), ("取り消し線", "Strikethrough"),
    # Tray.
    ("ﾎﾟｯﾌﾟｱｯﾌﾟ", "Pop-up"), ("再表示(&R)", "&Restore"),
    ("通知領域 (システム トレイ) がないため、タスクバーに格納できません。",
     "There is no notification area (system tray), so the window cannot be put in the task bar."),
    ("ウィンドウはそのまま表示します。", "The window stays shown."),
    # Help window.
    ("Quill Map ヘルプ", "Quill Map Help"), ("検索(&S)", "&Search"), ("戻る(&B)", "&Back"),
    ("探す語句を入力してください(&W)", "Type the &words to look for"),
    ("トピックを選んで [表示] を押してください(&T)", "Choose a &topic and press [Display]"),
    ("表示(&D)", "&Display"), ("ヘルプを表示できません", "The help cannot be shown"),
    ("トピックが見つかりません", "Topic not found"),
    ("ファイルを読み取れません。", "The file cannot be read."),
    ("ファイルがありません。", "The file does not exist."),
    # Version box.
    ("Visual Basic / Excel プロシージャ ビューア", "Visual Basic / Excel procedure viewer"),
    ("ﾊﾞｰｼﾞｮﾝ情報", "About Quill Map"),
    # Dialogs.
    ("関数をファイルにエクスポート", "Export to a File"),
    ("テキストファイル (*.txt)", "Text files (*.txt)"),
    ("テキストファイル UTF-8 (*.txt)", "Text files, UTF-8 (*.txt)"),
    ("すべてのファイル (*.*)", "All files (*.*)"), ("すべてのファイル (*)", "All files (*)"),
    ("フォント", "Font"), ("文字飾り", "Effects"), ("取り消し線(&K)", "Stri&keout"),
    ("下線(&U)", "&Underline"), ("色(&C)", "&Colour"), ("サンプル", "Sample"),
    ("フォント名(&F)", "&Font"), ("スタイル(&Y)", "St&yle"), ("サイズ(&S)", "&Size"),
    ("標準", "Regular"), ("太字 斜体", "Bold Italic"), ("カスタム", "Custom"),
    ("黒", "Black"), ("栗色", "Maroon"), ("緑", "Green"), ("オリーブ", "Olive"), ("紺", "Navy"),
    ("紫", "Purple"), ("青緑", "Teal"), ("灰色", "Grey"), ("銀色", "Silver"), ("赤", "Red"),
    ("ライム", "Lime"), ("黄", "Yellow"), ("青", "Blue"), ("赤紫", "Fuchsia"), ("水色", "Aqua"),
    ("白", "White"),
    ("Visual Basic 4.0 ﾌﾟﾛｼﾞｪｸﾄ", "Visual Basic 4.0 project"),
    ("Visual Basic 2.0 ﾌﾟﾛｼﾞｪｸﾄ", "Visual Basic 2.0 project"),
    ("Visual Basic ﾌﾟﾛｼﾞｪｸﾄ ｸﾞﾙｰﾌﾟ", "Visual Basic project group"),
    ("Microsoft Excel ﾌﾞｯｸ", "Microsoft Excel workbook"),
    ("Microsoft Excel ﾏｸﾛ有効ﾌﾞｯｸ", "Microsoft Excel macro-enabled workbook"),
    # Search and code view.
    ("プロシージャへ移動", "Go to Procedure"), ("プロシージャ名", "Procedure name"),
    ("プロシージャを読み込んでいます...", "Reading the procedures..."),
    ("プロシージャがありません。", "There are no procedures."),
    ("正規表現", "Regular expression"), ("大/小文字を区別", "Match case"),
    ("単語単位", "Whole words"), ("検索", "Find"), ("中止", "Stop"),
    ("プロジェクト内を検索", "Search in Project"), ("検索する文字列", "Text to find"),
    ("コードとコメント", "Code and comments"), ("コードのみ", "Code only"),
    ("コメントのみ", "Comments only"), ("中止しました。", "Stopped."),
    ("検索しています...", "Searching..."), ("名前で絞り込み (Esc で解除)", "Filter by name (Esc clears)"),
    ("前を検索 (Shift+F3)", "Find previous (Shift+F3)"), ("次を検索 (F3)", "Find next (F3)"),
    ("閉じる (Esc)", "Close (Esc)"),
    # Messages.
    ("終了します。よろしいですか?", "Quill Map will close. Are you sure?"),
    ("実行時エラー '%1':", "Run-time error '%1':"),
    ("プロジェクトファイルが指定されていません。", "No project file was given."),
    ("逆転させたい文字列が指定されていません。", "No string to reverse was given."),
    ("プライベート関数でエラーが発生しました。", "An error occurred in a private routine."),
    ("ファイルに書き込めませんでした。", "The file could not be written."),
    ("印刷用のテンポラリファイルが作成できませんでした。",
     "The temporary file for printing could not be created."),
    ("印刷プログラム lp を起動できませんでした。CUPS の lp コマンドが必要です。",
     "The printing program lp could not be started. CUPS's lp command is needed."),
    ("ファイルが見つからないため、最近使ったファイルの一覧から削除しました。",
     "The file was not found and has been taken off the list of recent files."),
    ("UTF-8 で保存しますか?", "Save it as UTF-8?"),
    ("このテキストには、選んだ文字コードで書けない文字があります (書くと \"?\" になります)。",
     "This text holds characters the chosen encoding cannot write (they would become \"?\")."),
    ("[いいえ] を選ぶと、選んだ文字コードのまま保存します。",
     "[No] saves it in the chosen encoding all the same."),
    ("すべてのモジュールをエクスポート...", "Export &All Modules..."),
    ("すべてのモジュールをエクスポート", "Export All Modules"),
    ("すべての VBA モジュール", "All VBA modules"),
    ("モジュールをエクスポートしています...", "Exporting the modules..."),
    ("キャンセル", "Cancel"), ("書き出せなかったモジュール:", "Modules that could not be written:"),
    ("(途中で中止しました)", "(stopped before the end)"),
    ("色(&C):", "&Colour:"), ("フォント名(&F):", "&Font:"), ("スタイル(&Y):", "St&yle:"),
    ("サイズ(&S):", "&Size:"), ("探す語句を入力してください(&W):", "Type the &words to look for:"),
    ("トピックを選んで [表示] を押してください(&T):", "Choose a &topic and press [Display]:"),
    ("モジュールを読めませんでした。", "The module could not be read."),
    # Sentences with changing parts: %1, %2... stand where the program puts them.
    ("すべての対応ファイル (%1)", "All supported files (%1)"),
    ("'%1' はフォルダです。", "'%1' is a folder."),
    ("'%1' というファイルはありません。", "There is no file '%1'."),
    ("'%1' には読めるモジュールが一つもありません。", "'%1' holds no module that can be read."),
    ("'%1' にはマクロ (VBA プロジェクト) がありません。",
     "'%1' holds no macros (no VBA project)."),
    ("'%1' は開けません。この種類のファイルは VB のプロジェクトでもマクロを含むブックでもありません"
     " (開けるのは %2 です)。",
     "'%1' cannot be opened. A file of this kind is neither a VB project nor a workbook with"
     " macros (the files that open are %2)."),
    ("ファイルがありません: %1", "The file does not exist: %1"),
    ("プロジェクトを読めませんでした: %1", "The project could not be read: %1"),
    ("(エラー %1) %2", "(error %1) %2"),
    ("%1 は既に存在します。\n上書きしますか?", "%1 already exists.\nDo you want to replace it?"),
    ("フォルダ '%1' には同じ名前のファイルが既にあります。上書きしますか?",
     "The folder '%1' already holds files of the same names. Do you want to replace them?"),
    ("%1 個のファイルを '%2' に書き出しました。", "%1 file(s) written to '%2'."),
    ("ほか %1 件", "and %1 more"),
    ("モジュールをエクスポートしています... (%1 / %2)", "Exporting the modules... (%1 of %2)"),
    ("印刷できませんでした。lp が終了コード %1 を返しました (プリンタの設定を確認してください)。",
     "Nothing was printed: lp returned exit code %1 (check the printer's settings)."),
    ("%1 件 (%2 モジュール)", "%1 matching lines (%2 modules)"),
    ("%1 件 (%2 モジュール)、最初の %3 件を表示", "%1 matching lines (%2 modules), the first %3 shown"),
    ("中止しました。%1", "Stopped. %1"),
    ("正規表現が正しくありません: %1", "The regular expression is not valid: %1"),
    ("ヘルプ ファイル \"%1\" を開けません。%2", "The help file \"%1\" cannot be opened. %2"),
    ("ヘルプ ファイル \"%1\" にトピック %2 はありません。",
     "The help file \"%1\" has no topic %2."),
    ("(ヘルプ ファイルを開けません。%1)", "(The help file cannot be opened. %1)"),
    ("ファイルが大きすぎて読み込めません (上限 %1 MiB): %2",
     "The file is too large to be read (the limit is %1 MiB): %2"),
    ("読み込みできません (アクセスが拒否されました): %1", "The file cannot be read (access denied): %1"),
    # The component layer's standard error descriptions.
    ("Return に対応する GoSub がありません。", "Return without GoSub."),
    ("プロシージャの呼び出し、または引数が不正です。", "Invalid procedure call or argument."),
    ("オーバーフローしました。", "Overflow."), ("メモリが不足しています。", "Out of memory."),
    ("インデックスが有効範囲にありません。", "Subscript out of range."),
    ("0 で除算しました。", "Division by zero."), ("型が一致しません。", "Type mismatch."),
    ("ファイル名または番号が不正です。", "Bad file name or number."),
    ("ファイルが見つかりません。", "File not found."), ("ファイル モードが不正です。", "Bad file mode."),
    ("ファイルは既に開かれています。", "File already open."),
    ("デバイス I/O エラーです。", "Device I/O error."),
    ("既に同名のファイルが存在しています。", "File already exists."),
    ("ディスクの空き容量が不足しています。", "Disk full."),
    ("ファイルにこれ以上データがありません。", "Input past end of file."),
    ("デバイスが準備されていません。", "Device unavailable."),
    ("書き込みできません。", "Permission denied."), ("ディスクが準備されていません。", "Disk not ready."),
    ("パス名が無効です。", "Path/File access error."), ("パスが見つかりません。", "Path not found."),
    ("オブジェクト変数または With ブロック変数が設定されていません。",
     "Object variable or With block variable not set."),
    ("Null の使い方が不正です。", "Invalid use of Null."),
    ("プロパティの値が不正です。", "Invalid property value."),
    ("オブジェクトが必要です。", "Object required."),
    ("ActiveX コンポーネントはオブジェクトを作成できません。", "ActiveX component can't create object."),
    ("オブジェクトは、このプロパティまたはメソッドをサポートしていません。",
     "Object doesn't support this property or method."),
    ("オートメーション エラーです。", "Automation error."),
    ("引数は省略できません。", "Argument not optional."),
    ("アプリケーション定義またはオブジェクト定義のエラーです。",
     "Application-defined or object-defined error."),
    ("キャンセルが選択されました。", "Cancel was selected."),
    # Reading VB5/VB6 projects and groups.
    ("バイナリ形式のファイルです。テキスト形式で保存されたコードだけを読めます。",
     "The file is in binary form. Only code saved as text can be read."),
    ("VBGROUP で始まるプロジェクトグループファイルではありません。",
     "This is not a project group file beginning with VBGROUP."),
]

def main():
    seen = set()
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>',
           '<TS version="2.1" language="en_US" sourcelanguage="ja_JP">', '<context>',
           '    <name>Quillmap</name>']
    for source, english in ROWS:
        if source in seen:
            raise SystemExit("twice: " + source)
        seen.add(source)
        out += ['    <message>', '        <source>%s</source>' % escape(source),
                '        <translation>%s</translation>' % escape(english), '    </message>']
    out += ['</context>', '</TS>', '']
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'quillmap_en.ts'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))

if __name__ == '__main__':
    main()
