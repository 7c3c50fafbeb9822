<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>Quillmap</name>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ名</source>
        <translation>File Names</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙﾎﾟｯﾌﾟｱｯﾌﾟ</source>
        <translation>File Pop-up</translation>
    </message>
    <message>
        <source>関数ﾎﾟｯﾌﾟｱｯﾌﾟ</source>
        <translation>Procedure Pop-up</translation>
    </message>
    <message>
        <source>関数内容ﾎﾟｯﾌﾟｱｯﾌﾟ</source>
        <translation>Procedure Text Pop-up</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>ｴｸｽﾎﾟｰﾄ(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&amp;C)</source>
        <translation>&amp;Copy to Clipboard</translation>
    </message>
    <message>
        <source>検索(&amp;F)...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>次を検索(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>前を検索(&amp;V)</source>
        <translation>Find Pre&amp;vious</translation>
    </message>
    <message>
        <source>プロジェクト内を検索(&amp;S)...</source>
        <translation>&amp;Search in Project...</translation>
    </message>
    <message>
        <source>プロシージャへ移動(&amp;G)...</source>
        <translation>&amp;Go to Procedure...</translation>
    </message>
    <message>
        <source>プロシージャの絞り込み(&amp;L)</source>
        <translation>Fi&amp;lter Procedures</translation>
    </message>
    <message>
        <source>常に手前に表示(&amp;M)</source>
        <translation>Always on &amp;Top</translation>
    </message>
    <message>
        <source>ﾀｽｸﾊﾞｰに格納(&amp;T)</source>
        <translation>Put in &amp;Task Bar</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ名のみ表示</source>
        <translation>File Name Only</translation>
    </message>
    <message>
        <source>ﾌﾙﾊﾟｽ名を表示</source>
        <translation>Full Path</translation>
    </message>
    <message>
        <source>ﾌｫﾝﾄ(&amp;F)...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>行番号(&amp;L)</source>
        <translation>&amp;Line Numbers</translation>
    </message>
    <message>
        <source>構文の色分け(&amp;C)</source>
        <translation>Syntax &amp;Colouring</translation>
    </message>
    <message>
        <source>等幅フォント(&amp;W)</source>
        <translation>Fixed-&amp;Width Font</translation>
    </message>
    <message>
        <source>プロシージャの種類の印(&amp;K)</source>
        <translation>Procedure &amp;Kind Marks</translation>
    </message>
    <message>
        <source>目次(&amp;C)</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>ﾄﾋﾟｯｸの検索(&amp;F)</source>
        <translation>&amp;Find a Topic</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About Quill Map...</translation>
    </message>
    <message>
        <source>ｸﾘｱ(&amp;C)</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>コピー(&amp;O)</source>
        <translation>C&amp;opy</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙに出力(&amp;E)...</source>
        <translation>&amp;Export to File...</translation>
    </message>
    <message>
        <source>ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&amp;B)</source>
        <translation>Copy to Clip&amp;board</translation>
    </message>
    <message>
        <source>文字コード(&amp;C)</source>
        <translation>&amp;Encoding</translation>
    </message>
    <message>
        <source>日本語 (シフト JIS) - 932</source>
        <translation>Japanese (Shift JIS) - 932</translation>
    </message>
    <message>
        <source>西ヨーロッパ言語 (Windows-1252) - 1252</source>
        <translation>Western European (Windows-1252) - 1252</translation>
    </message>
    <message>
        <source>中央ヨーロッパ言語 (Windows-1250) - 1250</source>
        <translation>Central European (Windows-1250) - 1250</translation>
    </message>
    <message>
        <source>キリル言語 (Windows-1251) - 1251</source>
        <translation>Cyrillic (Windows-1251) - 1251</translation>
    </message>
    <message>
        <source>簡体字中国語 (GBK) - 936</source>
        <translation>Chinese Simplified (GBK) - 936</translation>
    </message>
    <message>
        <source>韓国語 - 949</source>
        <translation>Korean - 949</translation>
    </message>
    <message>
        <source>繁体字中国語 (Big5) - 950</source>
        <translation>Chinese Traditional (Big5) - 950</translation>
    </message>
    <message>
        <source>ファイルを開く</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>エクスポート</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>フォント名</source>
        <translation>Font Name</translation>
    </message>
    <message>
        <source>フォントサイズ</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>太字</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下線</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>取り消し線</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>ﾎﾟｯﾌﾟｱｯﾌﾟ</source>
        <translation>Pop-up</translation>
    </message>
    <message>
        <source>再表示(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>通知領域 (システム トレイ) がないため、タスクバーに格納できません。</source>
        <translation>There is no notification area (system tray), so the window cannot be put in the task bar.</translation>
    </message>
    <message>
        <source>ウィンドウはそのまま表示します。</source>
        <translation>The window stays shown.</translation>
    </message>
    <message>
        <source>Quill Map ヘルプ</source>
        <translation>Quill Map Help</translation>
    </message>
    <message>
        <source>検索(&amp;S)</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>戻る(&amp;B)</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>探す語句を入力してください(&amp;W)</source>
        <translation>Type the &amp;words to look for</translation>
    </message>
    <message>
        <source>トピックを選んで [表示] を押してください(&amp;T)</source>
        <translation>Choose a &amp;topic and press [Display]</translation>
    </message>
    <message>
        <source>表示(&amp;D)</source>
        <translation>&amp;Display</translation>
    </message>
    <message>
        <source>ヘルプを表示できません</source>
        <translation>The help cannot be shown</translation>
    </message>
    <message>
        <source>トピックが見つかりません</source>
        <translation>Topic not found</translation>
    </message>
    <message>
        <source>ファイルを読み取れません。</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>ファイルがありません。</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>Visual Basic / Excel プロシージャ ビューア</source>
        <translation>Visual Basic / Excel procedure viewer</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Quill Map</translation>
    </message>
    <message>
        <source>関数をファイルにエクスポート</source>
        <translation>Export to a File</translation>
    </message>
    <message>
        <source>テキストファイル (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>テキストファイル UTF-8 (*.txt)</source>
        <translation>Text files, UTF-8 (*.txt)</translation>
    </message>
    <message>
        <source>すべてのファイル (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>文字飾り</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>取り消し線(&amp;K)</source>
        <translation>Stri&amp;keout</translation>
    </message>
    <message>
        <source>下線(&amp;U)</source>
        <translation>&amp;Underline</translation>
    </message>
    <message>
        <source>色(&amp;C)</source>
        <translation>&amp;Colour</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>フォント名(&amp;F)</source>
        <translation>&amp;Font</translation>
    </message>
    <message>
        <source>スタイル(&amp;Y)</source>
        <translation>St&amp;yle</translation>
    </message>
    <message>
        <source>サイズ(&amp;S)</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Regular</translation>
    </message>
    <message>
        <source>太字 斜体</source>
        <translation>Bold Italic</translation>
    </message>
    <message>
        <source>カスタム</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>栗色</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>オリーブ</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>紺</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>紫</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>青緑</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>銀色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>ライム</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>黄</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>赤紫</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>水色</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>白</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Visual Basic 4.0～6.0 ﾌﾟﾛｼﾞｪｸﾄ</source>
        <translation>Visual Basic 4.0-6.0 project</translation>
    </message>
    <message>
        <source>Visual Basic 2.0 ﾌﾟﾛｼﾞｪｸﾄ</source>
        <translation>Visual Basic 2.0 project</translation>
    </message>
    <message>
        <source>Visual Basic ﾌﾟﾛｼﾞｪｸﾄ ｸﾞﾙｰﾌﾟ</source>
        <translation>Visual Basic project group</translation>
    </message>
    <message>
        <source>Microsoft Excel ﾌﾞｯｸ</source>
        <translation>Microsoft Excel workbook</translation>
    </message>
    <message>
        <source>Microsoft Excel ﾏｸﾛ有効ﾌﾞｯｸ</source>
        <translation>Microsoft Excel macro-enabled workbook</translation>
    </message>
    <message>
        <source>Microsoft Word 文書</source>
        <translation>Microsoft Word document</translation>
    </message>
    <message>
        <source>Microsoft PowerPoint ﾌﾟﾚｾﾞﾝﾃｰｼｮﾝ</source>
        <translation>Microsoft PowerPoint presentation</translation>
    </message>
    <message>
        <source>Microsoft Visio 図面</source>
        <translation>Microsoft Visio drawing</translation>
    </message>
    <message>
        <source>VBA ﾌﾟﾛｼﾞｪｸﾄ (vbaProject.bin, VbaProject.OTM)</source>
        <translation>VBA project (vbaProject.bin, VbaProject.OTM)</translation>
    </message>
    <message>
        <source>プロシージャへ移動</source>
        <translation>Go to Procedure</translation>
    </message>
    <message>
        <source>プロシージャ名</source>
        <translation>Procedure name</translation>
    </message>
    <message>
        <source>プロシージャを読み込んでいます...</source>
        <translation>Reading the procedures...</translation>
    </message>
    <message>
        <source>プロシージャがありません。</source>
        <translation>There are no procedures.</translation>
    </message>
    <message>
        <source>正規表現</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>大/小文字を区別</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>単語単位</source>
        <translation>Whole words</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>プロジェクト内を検索</source>
        <translation>Search in Project</translation>
    </message>
    <message>
        <source>検索する文字列</source>
        <translation>Text to find</translation>
    </message>
    <message>
        <source>コードとコメント</source>
        <translation>Code and comments</translation>
    </message>
    <message>
        <source>コードのみ</source>
        <translation>Code only</translation>
    </message>
    <message>
        <source>コメントのみ</source>
        <translation>Comments only</translation>
    </message>
    <message>
        <source>中止しました。</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>検索しています...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>名前で絞り込み (Esc で解除)</source>
        <translation>Filter by name (Esc clears)</translation>
    </message>
    <message>
        <source>前を検索 (Shift+F3)</source>
        <translation>Find previous (Shift+F3)</translation>
    </message>
    <message>
        <source>次を検索 (F3)</source>
        <translation>Find next (F3)</translation>
    </message>
    <message>
        <source>閉じる (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>終了します。よろしいですか?</source>
        <translation>Quill Map will close. Are you sure?</translation>
    </message>
    <message>
        <source>実行時エラー '%1':</source>
        <translation>Run-time error '%1':</translation>
    </message>
    <message>
        <source>プロジェクトファイルが指定されていません。</source>
        <translation>No project file was given.</translation>
    </message>
    <message>
        <source>逆転させたい文字列が指定されていません。</source>
        <translation>No string to reverse was given.</translation>
    </message>
    <message>
        <source>プライベート関数でエラーが発生しました。</source>
        <translation>An error occurred in a private routine.</translation>
    </message>
    <message>
        <source>ファイルに書き込めませんでした。</source>
        <translation>The file could not be written.</translation>
    </message>
    <message>
        <source>印刷用のテンポラリファイルが作成できませんでした。</source>
        <translation>The temporary file for printing could not be created.</translation>
    </message>
    <message>
        <source>印刷プログラム lp を起動できませんでした。CUPS の lp コマンドが必要です。</source>
        <translation>The printing program lp could not be started. CUPS's lp command is needed.</translation>
    </message>
    <message>
        <source>ファイルが見つからないため、最近使ったファイルの一覧から削除しました。</source>
        <translation>The file was not found and has been taken off the list of recent files.</translation>
    </message>
    <message>
        <source>UTF-8 で保存しますか?</source>
        <translation>Save it as UTF-8?</translation>
    </message>
    <message>
        <source>このテキストには、選んだ文字コードで書けない文字があります (書くと "?" になります)。</source>
        <translation>This text holds characters the chosen encoding cannot write (they would become "?").</translation>
    </message>
    <message>
        <source>[いいえ] を選ぶと、選んだ文字コードのまま保存します。</source>
        <translation>[No] saves it in the chosen encoding all the same.</translation>
    </message>
    <message>
        <source>すべてのモジュールをエクスポート...</source>
        <translation>Export &amp;All Modules...</translation>
    </message>
    <message>
        <source>フォルダーを開く...</source>
        <translation>Open &amp;Folder...</translation>
    </message>
    <message>
        <source>フォルダーを開く</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>比較...</source>
        <translation>Compare With...</translation>
    </message>
    <message>
        <source>比較を閉じる</source>
        <translation>Close Comparison</translation>
    </message>
    <message>
        <source>次の変更</source>
        <translation>Next Change</translation>
    </message>
    <message>
        <source>前の変更</source>
        <translation>Previous Change</translation>
    </message>
    <message>
        <source>差分を並べて表示</source>
        <translation>Changes Side by Side</translation>
    </message>
    <message>
        <source>比較するファイル</source>
        <translation>File to Compare With</translation>
    </message>
    <message>
        <source>比較する前にプロジェクトかブックを開いてください。</source>
        <translation>Open a project or a workbook before comparing.</translation>
    </message>
    <message>
        <source>同じ</source>
        <translation>Same</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>移動</source>
        <translation>Moved</translation>
    </message>
    <message>
        <source>%1 (元の名前: %2)</source>
        <translation>%1 (was named %2)</translation>
    </message>
    <message>
        <source>%1 (元のモジュール: %2)</source>
        <translation>%1 (was in %2)</translation>
    </message>
    <message>
        <source>すべてのモジュールをエクスポート</source>
        <translation>Export All Modules</translation>
    </message>
    <message>
        <source>すべての VBA モジュール</source>
        <translation>All VBA modules</translation>
    </message>
    <message>
        <source>モジュールをエクスポートしています...</source>
        <translation>Exporting the modules...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>書き出せなかったモジュール:</source>
        <translation>Modules that could not be written:</translation>
    </message>
    <message>
        <source>(途中で中止しました)</source>
        <translation>(stopped before the end)</translation>
    </message>
    <message>
        <source>色(&amp;C):</source>
        <translation>&amp;Colour:</translation>
    </message>
    <message>
        <source>フォント名(&amp;F):</source>
        <translation>&amp;Font:</translation>
    </message>
    <message>
        <source>スタイル(&amp;Y):</source>
        <translation>St&amp;yle:</translation>
    </message>
    <message>
        <source>サイズ(&amp;S):</source>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>探す語句を入力してください(&amp;W):</source>
        <translation>Type the &amp;words to look for:</translation>
    </message>
    <message>
        <source>トピックを選んで [表示] を押してください(&amp;T):</source>
        <translation>Choose a &amp;topic and press [Display]:</translation>
    </message>
    <message>
        <source>モジュールを読めませんでした。</source>
        <translation>The module could not be read.</translation>
    </message>
    <message>
        <source>すべての対応ファイル (%1)</source>
        <translation>All supported files (%1)</translation>
    </message>
    <message>
        <source>マクロを含む Office ファイル (%1)</source>
        <translation>Office files with macros (%1)</translation>
    </message>
    <message>
        <source>Excel ブック</source>
        <translation>Excel workbook</translation>
    </message>
    <message>
        <source>Word 文書</source>
        <translation>Word document</translation>
    </message>
    <message>
        <source>PowerPoint プレゼンテーション</source>
        <translation>PowerPoint presentation</translation>
    </message>
    <message>
        <source>Visio 図面</source>
        <translation>Visio drawing</translation>
    </message>
    <message>
        <source>Outlook の VBA プロジェクト</source>
        <translation>Outlook VBA project</translation>
    </message>
    <message>
        <source>Access データベース</source>
        <translation>Access database</translation>
    </message>
    <message>
        <source>VBA プロジェクト ファイル</source>
        <translation>VBA project file</translation>
    </message>
    <message>
        <source>VBA プロジェクト %1 (コード ページ %2)</source>
        <translation>VBA project %1 (code page %2)</translation>
    </message>
    <message>
        <source>表示用にロックされています</source>
        <translation>Locked for viewing</translation>
    </message>
    <message>
        <source>参照設定: %1</source>
        <translation>References: %1</translation>
    </message>
    <message>
        <source>警告: %1</source>
        <translation>Warning: %1</translation>
    </message>
    <message>
        <source>警告 %1 件</source>
        <translation>Warnings: %1</translation>
    </message>
    <message>
        <source>VB プロジェクト</source>
        <translation>VB project</translation>
    </message>
    <message>
        <source>VB プロジェクト グループ</source>
        <translation>VB project group</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>表示中: %1</source>
        <translation>Open: %1</translation>
    </message>
    <message>
        <source>'%1' はフォルダです。</source>
        <translation>'%1' is a folder.</translation>
    </message>
    <message>
        <source>'%1' というファイルはありません。</source>
        <translation>There is no file '%1'.</translation>
    </message>
    <message>
        <source>'%1' には読めるモジュールが一つもありません。</source>
        <translation>'%1' holds no module that can be read.</translation>
    </message>
    <message>
        <source>ファイルがありません: %1</source>
        <translation>The file does not exist: %1</translation>
    </message>
    <message>
        <source>プロジェクトを読めませんでした: %1</source>
        <translation>The project could not be read: %1</translation>
    </message>
    <message>
        <source>(エラー %1) %2</source>
        <translation>(error %1) %2</translation>
    </message>
    <message>
        <source>%1 は既に存在します。
上書きしますか?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>フォルダ '%1' には同じ名前のファイルが既にあります。上書きしますか?</source>
        <translation>The folder '%1' already holds files of the same names. Do you want to replace them?</translation>
    </message>
    <message>
        <source>%1 個のファイルを '%2' に書き出しました。</source>
        <translation>%1 file(s) written to '%2'.</translation>
    </message>
    <message>
        <source>ほか %1 件</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>モジュールをエクスポートしています... (%1 / %2)</source>
        <translation>Exporting the modules... (%1 of %2)</translation>
    </message>
    <message>
        <source>印刷できませんでした。lp が終了コード %1 を返しました (プリンタの設定を確認してください)。</source>
        <translation>Nothing was printed: lp returned exit code %1 (check the printer's settings).</translation>
    </message>
    <message>
        <source>%1 件 (%2 モジュール)</source>
        <translation>%1 matching lines (%2 modules)</translation>
    </message>
    <message>
        <source>%1 件 (%2 モジュール)、最初の %3 件を表示</source>
        <translation>%1 matching lines (%2 modules), the first %3 shown</translation>
    </message>
    <message>
        <source>%1、%2 モジュールは読めませんでした</source>
        <translation>%1, %2 could not be read</translation>
    </message>
    <message>
        <source>%1 個のドキュメント モジュールにコードがあります — すべての VBA モジュールを表示</source>
        <translation>%1 document modules hold code — show all VBA modules</translation>
    </message>
    <message>
        <source>%1 個のほかの VBA モジュールにコードがあります — すべての VBA モジュールを表示</source>
        <translation>%1 other VBA modules hold code — show all VBA modules</translation>
    </message>
    <message>
        <source>標準モジュールはありません。ほかの %1 個の VBA モジュールにもコードはありません — すべての VBA モジュールを表示</source>
        <translation>No standard modules; the %1 other VBA modules hold no code either — show all VBA modules</translation>
    </message>
    <message>
        <source>%1、%2 行は式に時間がかかりすぎるため飛ばしました</source>
        <translation>%1; the expression took too long on %2 of the lines, which were skipped</translation>
    </message>
    <message>
        <source>(式に時間がかかりすぎるため飛ばしました)</source>
        <translation>(skipped: the expression takes too long here)</translation>
    </message>
    <message>
        <source>' このモジュールシートのコードは Excel 5.0/95 の形式で保存されているため、表示できません。</source>
        <translation>' The code of this module sheet is saved in the Excel 5.0/95 form and cannot be shown.</translation>
    </message>
    <message>
        <source>' このブックは保護されています。また、このモジュールシートは非表示です。</source>
        <translation>' This workbook is protected, and this module sheet is hidden.</translation>
    </message>
    <message>
        <source>' Zel_Excelは、保護されたブック内の非表示モジュールシートを参照できません。</source>
        <translation>' Zel_Excel cannot read a hidden module sheet in a protected workbook.</translation>
    </message>
    <message>
        <source>グループをツリーで表示(&amp;G)</source>
        <translation>&amp;Group as a Tree</translation>
    </message>
    <message>
        <source>標準モジュール</source>
        <translation>Standard modules</translation>
    </message>
    <message>
        <source>クラス モジュール</source>
        <translation>Class modules</translation>
    </message>
    <message>
        <source>フォーム</source>
        <translation>Forms</translation>
    </message>
    <message>
        <source>ドキュメント モジュール</source>
        <translation>Document modules</translation>
    </message>
    <message>
        <source>ｽﾃｰﾀｽ ﾊﾞｰ(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>モジュール全体を表示(&amp;O)</source>
        <translation>Wh&amp;ole Module</translation>
    </message>
    <message>
        <source>前回の状態を復元(&amp;R)</source>
        <translation>&amp;Restore Last Session</translation>
    </message>
    <message>
        <source>印刷プレビュー(&amp;V)...</source>
        <translation>Print Pre&amp;view...</translation>
    </message>
    <message>
        <source>%1 / %2 ページ</source>
        <translation>page %1 of %2</translation>
    </message>
    <message>
        <source>印刷できませんでした (%1)。</source>
        <translation>Could not print (%1).</translation>
    </message>
    <message>
        <source>%1 モジュール</source>
        <translation>%1 modules</translation>
    </message>
    <message>
        <source>%1、プロシージャを数えています...</source>
        <translation>%1, counting procedures...</translation>
    </message>
    <message>
        <source>%1、%2 プロシージャ</source>
        <translation>%1, %2 procedures</translation>
    </message>
    <message>
        <source>文字コード %1</source>
        <translation>Code page %1</translation>
    </message>
    <message>
        <source>%1  %2 行目～%3 行目</source>
        <translation>%1  lines %2-%3</translation>
    </message>
    <message>
        <source>%2 件中 %1 件が一致</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 (最初の %2 件を表示)</source>
        <translation>%1 (the first %2 shown)</translation>
    </message>
    <message>
        <source>中止しました。%1</source>
        <translation>Stopped. %1</translation>
    </message>
    <message>
        <source>正規表現が正しくありません: %1</source>
        <translation>The regular expression is not valid: %1</translation>
    </message>
    <message>
        <source>ヘルプ ファイル "%1" を開けません。%2</source>
        <translation>The help file "%1" cannot be opened. %2</translation>
    </message>
    <message>
        <source>ヘルプ ファイル "%1" にトピック %2 はありません。</source>
        <translation>The help file "%1" has no topic %2.</translation>
    </message>
    <message>
        <source>(ヘルプ ファイルを開けません。%1)</source>
        <translation>(The help file cannot be opened. %1)</translation>
    </message>
    <message>
        <source>Return に対応する GoSub がありません。</source>
        <translation>Return without GoSub.</translation>
    </message>
    <message>
        <source>プロシージャの呼び出し、または引数が不正です。</source>
        <translation>Invalid procedure call or argument.</translation>
    </message>
    <message>
        <source>オーバーフローしました。</source>
        <translation>Overflow.</translation>
    </message>
    <message>
        <source>メモリが不足しています。</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>インデックスが有効範囲にありません。</source>
        <translation>Subscript out of range.</translation>
    </message>
    <message>
        <source>0 で除算しました。</source>
        <translation>Division by zero.</translation>
    </message>
    <message>
        <source>型が一致しません。</source>
        <translation>Type mismatch.</translation>
    </message>
    <message>
        <source>ファイル名または番号が不正です。</source>
        <translation>Bad file name or number.</translation>
    </message>
    <message>
        <source>ファイルが見つかりません。</source>
        <translation>File not found.</translation>
    </message>
    <message>
        <source>ファイル モードが不正です。</source>
        <translation>Bad file mode.</translation>
    </message>
    <message>
        <source>ファイルは既に開かれています。</source>
        <translation>File already open.</translation>
    </message>
    <message>
        <source>デバイス I/O エラーです。</source>
        <translation>Device I/O error.</translation>
    </message>
    <message>
        <source>既に同名のファイルが存在しています。</source>
        <translation>File already exists.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が不足しています。</source>
        <translation>Disk full.</translation>
    </message>
    <message>
        <source>ファイルにこれ以上データがありません。</source>
        <translation>Input past end of file.</translation>
    </message>
    <message>
        <source>デバイスが準備されていません。</source>
        <translation>Device unavailable.</translation>
    </message>
    <message>
        <source>書き込みできません。</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>ディスクが準備されていません。</source>
        <translation>Disk not ready.</translation>
    </message>
    <message>
        <source>パス名が無効です。</source>
        <translation>Path/File access error.</translation>
    </message>
    <message>
        <source>パスが見つかりません。</source>
        <translation>Path not found.</translation>
    </message>
    <message>
        <source>オブジェクト変数または With ブロック変数が設定されていません。</source>
        <translation>Object variable or With block variable not set.</translation>
    </message>
    <message>
        <source>Null の使い方が不正です。</source>
        <translation>Invalid use of Null.</translation>
    </message>
    <message>
        <source>プロパティの値が不正です。</source>
        <translation>Invalid property value.</translation>
    </message>
    <message>
        <source>オブジェクトが必要です。</source>
        <translation>Object required.</translation>
    </message>
    <message>
        <source>ActiveX コンポーネントはオブジェクトを作成できません。</source>
        <translation>ActiveX component can't create object.</translation>
    </message>
    <message>
        <source>オブジェクトは、このプロパティまたはメソッドをサポートしていません。</source>
        <translation>Object doesn't support this property or method.</translation>
    </message>
    <message>
        <source>オートメーション エラーです。</source>
        <translation>Automation error.</translation>
    </message>
    <message>
        <source>引数は省略できません。</source>
        <translation>Argument not optional.</translation>
    </message>
    <message>
        <source>アプリケーション定義またはオブジェクト定義のエラーです。</source>
        <translation>Application-defined or object-defined error.</translation>
    </message>
    <message>
        <source>キャンセルが選択されました。</source>
        <translation>Cancel was selected.</translation>
    </message>
    <message>
        <source>BASモジュールファイルが指定されていません。</source>
        <translation>The BAS module file was not given.</translation>
    </message>
    <message>
        <source>クラスモジュールファイルが指定されていません。</source>
        <translation>The class module file was not given.</translation>
    </message>
    <message>
        <source>フォームモジュールファイルが指定されていません。</source>
        <translation>The form module file was not given.</translation>
    </message>
    <message>
        <source>ユーザーコントロールファイルが指定されていません。</source>
        <translation>The user control file was not given.</translation>
    </message>
    <message>
        <source>プロパティページファイルが指定されていません。</source>
        <translation>The property page file was not given.</translation>
    </message>
    <message>
        <source>ユーザードキュメントファイルが指定されていません。</source>
        <translation>The user document file was not given.</translation>
    </message>
    <message>
        <source>デザイナファイルが指定されていません。</source>
        <translation>The designer file was not given.</translation>
    </message>
    <message>
        <source>Excel VBAモジュールファイルが指定されていません。</source>
        <translation>The Excel VBA module file was not given.</translation>
    </message>
    <message>
        <source>バイナリ形式のファイルです。テキスト形式で保存されたコードだけを読めます。</source>
        <translation>The file is in binary form. Only code saved as text can be read.</translation>
    </message>
    <message>
        <source>VBGROUP で始まるプロジェクトグループファイルではありません。</source>
        <translation>This is not a project group file beginning with VBGROUP.</translation>
    </message>
    <message>
        <source>%1 に %2 がありません。モジュールの終わりまでがこのプロシージャとして読まれます。</source>
        <translation>%1 has no %2: the rest of the module is read as this procedure.</translation>
    </message>
    <message>
        <source>プロシージャの終わりの行がありません。モジュールの終わりまでがこのプロシージャとして読まれます。</source>
        <translation>The procedure has no end line: the rest of the module is read as this procedure.</translation>
    </message>
    <message>
        <source>%1 に %2 がありません。%3 行目のプロシージャも、このプロシージャの一部として読まれます。</source>
        <translation>%1 has no %2: the procedure on line %3 is read as part of it.</translation>
    </message>
    <message>
        <source>デザイン ブロックに End がありません。%1 行目のプロシージャはデザイン ブロックの一部として読まれます。</source>
        <translation>The design block has no End: the procedure on line %1 is read as part of the block.</translation>
    </message>
    <message>
        <source>デザイン ブロックに End がありません。ここから後のコードは読まれません。</source>
        <translation>The design block has no End: no code after it is read.</translation>
    </message>
    <message>
        <source>%1 %2 に Property Get がありません。値を設定できても読み出せません。</source>
        <translation>%1 %2 has no Property Get: its value can be set but not read.</translation>
    </message>
    <message>
        <source>フォルダの項目が多すぎるため、一部だけを読みました。</source>
        <translation>The folder has too many entries: only a part of it was read.</translation>
    </message>
    <message>
        <source>ここには名前を変えられるものがありません。</source>
        <translation>There is nothing here to rename.</translation>
    </message>
    <message>
        <source>ブックのモジュールは読み取り専用です。</source>
        <translation>A workbook's modules are read-only.</translation>
    </message>
    <message>
        <source>モジュールの名前は VB_Name の行とプロジェクト ファイルが決めるため、ここでは変えられません。</source>
        <translation>A module's name is set by its VB_Name line and the project file; it is not renamed here.</translation>
    </message>
    <message>
        <source>コントロールの名前はフォームのデザインが決めるため、ここでは変えられません。</source>
        <translation>A control's name is set by the form's design; it is not renamed here.</translation>
    </message>
    <message>
        <source>イベントの名前はそれを受け取るプロシージャの名前にも入っているため、ここでは変えられません。</source>
        <translation>An event's name is part of the names of the procedures that handle it; it is not renamed here.</translation>
    </message>
    <message>
        <source>WithEvents 変数の名前はそのイベント プロシージャの名前にも入っているため、ここでは変えられません。</source>
        <translation>A WithEvents variable's name is part of its event procedures' names; it is not renamed here.</translation>
    </message>
    <message>
        <source>Alias のない Declare の名前は DLL の関数の名前そのものなので、変えられません。</source>
        <translation>A Declare without Alias is named as the DLL's function; it cannot be renamed.</translation>
    </message>
    <message>
        <source>イベント プロシージャの名前は、そのオブジェクトとイベントの名前で決まるため、変えられません。</source>
        <translation>An event procedure is named after its object and event; it cannot be renamed.</translation>
    </message>
    <message>
        <source>Implements するインターフェイスのメンバーの名前は、変えられません。</source>
        <translation>A member of an interface that a module implements cannot be renamed.</translation>
    </message>
    <message>
        <source>Sub Main はプロジェクトの起動時に呼ばれるため、名前を変えられません。</source>
        <translation>Sub Main is called when the project starts; it cannot be renamed.</translation>
    </message>
    <message>
        <source>この名前はコードの外から呼ばれるため、変えられません。</source>
        <translation>Something outside the code calls this name; it cannot be renamed.</translation>
    </message>
    <message>
        <source>%1 が Implements するクラスのメンバーなので、名前を変えられません。</source>
        <translation>This is a member of a class that %1 implements; it cannot be renamed.</translation>
    </message>
    <message>
        <source>%1 の %2 行目の %3 がどの宣言を指すか確かでないため、名前を変えられません。</source>
        <translation>Not renamed: which declaration %3 on line %2 of %1 refers to is not certain.</translation>
    </message>
    <message>
        <source>%1 の %2 行目の文字列がこの名前を指しているため、名前を変えられません。</source>
        <translation>Not renamed: a string on line %2 of %1 names it.</translation>
    </message>
    <message>
        <source>%1 は Visual Basic の名前として使えません。</source>
        <translation>%1 is not a Visual Basic name.</translation>
    </message>
    <message>
        <source>%1 は予約語です。</source>
        <translation>%1 is a reserved word.</translation>
    </message>
    <message>
        <source>%1 にすると、ほかの名前の指す先が変わるため、名前を変えられません。</source>
        <translation>Not renamed: with the name %1 other names would refer to something else.</translation>
    </message>
    <message>
        <source>定義へ移動(&amp;D)</source>
        <translation>Go to &amp;Definition</translation>
    </message>
    <message>
        <source>進む(&amp;A)</source>
        <translation>Forw&amp;ard</translation>
    </message>
    <message>
        <source>参照の検索(&amp;R)</source>
        <translation>Find &amp;References</translation>
    </message>
    <message>
        <source>呼び出し階層(&amp;H)</source>
        <translation>Call &amp;Hierarchy</translation>
    </message>
    <message>
        <source>メトリクスの列(&amp;N)</source>
        <translation>Metrics Colum&amp;ns</translation>
    </message>
    <message>
        <source>未使用のプロシージャ(&amp;U)</source>
        <translation>&amp;Unused Procedures</translation>
    </message>
    <message>
        <source>メトリクス(&amp;E)</source>
        <translation>M&amp;etrics</translation>
    </message>
    <message>
        <source>呼び出しグラフ(&amp;P)</source>
        <translation>Call Gra&amp;ph</translation>
    </message>
    <message>
        <source>参照の検索</source>
        <translation>Find References</translation>
    </message>
    <message>
        <source>呼び出し階層</source>
        <translation>Call Hierarchy</translation>
    </message>
    <message>
        <source>未使用のプロシージャ</source>
        <translation>Unused Procedures</translation>
    </message>
    <message>
        <source>メトリクス</source>
        <translation>Metrics</translation>
    </message>
    <message>
        <source>呼び出しグラフ</source>
        <translation>Call Graph</translation>
    </message>
    <message>
        <source>呼び出しグラフ - %1</source>
        <translation>Call Graph - %1</translation>
    </message>
    <message>
        <source>参照の索引を作っています...</source>
        <translation>Building the cross-reference index...</translation>
    </message>
    <message>
        <source>未使用のプロシージャを探しています...</source>
        <translation>Looking for unused procedures...</translation>
    </message>
    <message>
        <source>呼び出しグラフを配置しています...</source>
        <translation>Laying out the call graph...</translation>
    </message>
    <message>
        <source>ここにある名前の定義は見つかりません。</source>
        <translation>No definition was found for the name here.</translation>
    </message>
    <message>
        <source>そのモジュールはファイル一覧にありません。</source>
        <translation>That module is not in the file list.</translation>
    </message>
    <message>
        <source>参照を探す名前がありません。</source>
        <translation>There is no name to find references to.</translation>
    </message>
    <message>
        <source>呼び出し階層を表示するプロシージャを選んでください。</source>
        <translation>Choose the procedure whose call hierarchy is to be shown.</translation>
    </message>
    <message>
        <source>呼び出しグラフを表示するモジュールを選んでください。</source>
        <translation>Choose the module whose call graph is to be shown.</translation>
    </message>
    <message>
        <source>%1 はデザイン部分の %2 行目で宣言されています。</source>
        <translation>%1 is declared in the design block, on line %2.</translation>
    </message>
    <message>
        <source>'%1' の参照: %2 件</source>
        <translation>References to '%1': %2</translation>
    </message>
    <message>
        <source>'%1' の参照: %2 件、最初の %3 件を表示</source>
        <translation>References to '%1': %2, the first %3 shown</translation>
    </message>
    <message>
        <source>参照: %1 件</source>
        <translation>References: %1</translation>
    </message>
    <message>
        <source>%1 の呼び出し階層</source>
        <translation>Call hierarchy of %1</translation>
    </message>
    <message>
        <source>呼び出し元</source>
        <translation>Called by</translation>
    </message>
    <message>
        <source>呼び出し先</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>(%1 行)</source>
        <translation>(line %1)</translation>
    </message>
    <message>
        <source>(%1 行ほか %2 か所)</source>
        <translation>(line %1 and %2 in all)</translation>
    </message>
    <message>
        <source>(%1 か所)</source>
        <translation>(%1 calls)</translation>
    </message>
    <message>
        <source>(呼び出しはありません)</source>
        <translation>(it calls nothing)</translation>
    </message>
    <message>
        <source>(呼び出し元はありません)</source>
        <translation>(nothing calls it)</translation>
    </message>
    <message>
        <source>(コードからの呼び出しはありません: %1)</source>
        <translation>(no call in the code: %1)</translation>
    </message>
    <message>
        <source>モジュール</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>プロシージャ</source>
        <translation>Procedure</translation>
    </message>
    <message>
        <source>理由</source>
        <translation>Why</translation>
    </message>
    <message>
        <source>プロジェクト</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>行数</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>コメント</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>空行</source>
        <translation>Blank</translation>
    </message>
    <message>
        <source>複雑度</source>
        <translation>Complexity</translation>
    </message>
    <message>
        <source>ネスト</source>
        <translation>Nesting</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>未使用のプロシージャ: %1 個</source>
        <translation>Unused procedures: %1</translation>
    </message>
    <message>
        <source>(標準モジュールだけを調べました。ほかのモジュールからの呼び出しも見るには [すべての VBA モジュール] をオンにしてください)</source>
        <translation>(Only the standard modules were read. To see calls from the other modules too, turn on [All VBA modules].)</translation>
    </message>
    <message>
        <source>テキストに書き出す...</source>
        <translation>Write as Text...</translation>
    </message>
    <message>
        <source>すべての VBA モジュールで調べ直す</source>
        <translation>Look Again in All VBA Modules</translation>
    </message>
    <message>
        <source>CSV に書き出す...</source>
        <translation>Write as CSV...</translation>
    </message>
    <message>
        <source>未使用のプロシージャを書き出す</source>
        <translation>Write the Unused Procedures</translation>
    </message>
    <message>
        <source>メトリクスを書き出す</source>
        <translation>Write the Metrics</translation>
    </message>
    <message>
        <source>呼び出しグラフを保存</source>
        <translation>Save the Call Graph</translation>
    </message>
    <message>
        <source>テキスト ファイル (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>SVG ファイル (*.svg)</source>
        <translation>SVG files (*.svg)</translation>
    </message>
    <message>
        <source>PNG ファイル (*.png)</source>
        <translation>PNG files (*.png)</translation>
    </message>
    <message>
        <source>プロシージャ %1 個、%2 行、複雑度の合計 %3 (最大 %4)</source>
        <translation>%1 procedures, %2 lines, complexity %3 in all (%4 at most)</translation>
    </message>
    <message>
        <source>このモジュール</source>
        <translation>This module</translation>
    </message>
    <message>
        <source>プロジェクト全体</source>
        <translation>The whole project</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>SVG で保存...</source>
        <translation>Save as SVG...</translation>
    </message>
    <message>
        <source>PNG で保存...</source>
        <translation>Save as PNG...</translation>
    </message>
    <message>
        <source>%1 個のプロシージャ、%2 本の呼び出し</source>
        <translation>%1 procedures, %2 calls</translation>
    </message>
    <message>
        <source>プロジェクトが大きすぎます (%1 個のプロシージャ)</source>
        <translation>The project is too large (%1 procedures)</translation>
    </message>
    <message>
        <source>ほかのプロシージャから呼ばれています</source>
        <translation>Another procedure calls it</translation>
    </message>
    <message>
        <source>フォームのコントロールのイベントです</source>
        <translation>An event of a control of the form</translation>
    </message>
    <message>
        <source>WithEvents 変数のイベントです</source>
        <translation>An event of a WithEvents variable</translation>
    </message>
    <message>
        <source>モジュール自身のイベントです</source>
        <translation>An event of the module itself</translation>
    </message>
    <message>
        <source>Implements したインターフェイスの実装です</source>
        <translation>It implements an interface the module Implements</translation>
    </message>
    <message>
        <source>起動時に呼ばれる Sub Main です</source>
        <translation>The Sub Main the program starts with</translation>
    </message>
    <message>
        <source>自動実行マクロです</source>
        <translation>An automatic macro</translation>
    </message>
    <message>
        <source>ユーザーが実行できるマクロです</source>
        <translation>A macro the user can run</translation>
    </message>
    <message>
        <source>ワークシート関数として使えます</source>
        <translation>Usable as a worksheet function</translation>
    </message>
    <message>
        <source>リボンのコールバックです</source>
        <translation>A ribbon callback</translation>
    </message>
    <message>
        <source>クラスの公開メンバーです</source>
        <translation>A public member of a class</translation>
    </message>
    <message>
        <source>文字列の中で名前が使われています</source>
        <translation>A string names it</translation>
    </message>
    <message>
        <source>自分自身からしか呼ばれていません</source>
        <translation>Only it calls itself</translation>
    </message>
    <message>
        <source>どこからも呼ばれていません</source>
        <translation>Nothing calls it</translation>
    </message>
    <message>
        <source>変数</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>定数</source>
        <translation>Constant</translation>
    </message>
    <message>
        <source>ユーザー定義型</source>
        <translation>User-defined type</translation>
    </message>
    <message>
        <source>メンバー</source>
        <translation>Member</translation>
    </message>
    <message>
        <source>列挙型</source>
        <translation>Enum</translation>
    </message>
    <message>
        <source>列挙型のメンバー</source>
        <translation>Enum member</translation>
    </message>
    <message>
        <source>イベント</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>引数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>ローカル変数</source>
        <translation>Local variable</translation>
    </message>
    <message>
        <source>ローカル定数</source>
        <translation>Local constant</translation>
    </message>
    <message>
        <source>コントロール</source>
        <translation>Control</translation>
    </message>
</context>
</TS>
