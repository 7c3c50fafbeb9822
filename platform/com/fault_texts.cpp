// The words of every fault kind, in Japanese (the descriptions errors carry) and in
// English (the interface's other language): one row per kind, in the order of FaultKind.
#include <array>

#include "platform/com/fault.h"

namespace qm::com {
namespace {

// One kind's words, filled by position in the table: kind, Japanese, English. Both texts have the
// same type, so the compiler can't tell them apart; a row written with the English first would
// build, pass the order check below and show the wrong language. The members are all constants in
// the table, which lets its order be checked while compiling.
struct Row {
    // FaultPattern doesn't read this member, as it finds a row by position alone. It is here so
    // that RowsInKindOrder can compare a row's position with its kind, and so that a reader can
    // see which fault a row serves. Given must have the value 0, Sentence 1, FileNotFoundAt 2, and
    // so on down the table.
    FaultKind kind;
    // Patterns rather than finished messages: %1, %2 and %3 are numbered places for the fault's
    // arguments. The number, not the place in the sentence, says which argument is meant:
    // NotInCodePage reads %2 (code page), %3 (line), then %1 in both languages. The two texts of a
    // row use the same set of numbers, and a reworded text must keep each number's meaning, or an
    // argument would be lost or land in the wrong place.
    TextView japanese, english;
};

using K = FaultKind;

// Some rows are phrases meant to stand inside another row's text. Directory put into CutShort
// gives "The directory is cut short"; HostExcel as %2 of NoMacrosIn gives "is an Excel workbook
// with no macros". So the Host phrases carry their own article, start in lower case and have no
// full stop, while Directory, MiniFat and the stream and record names start with a capital,
// because the frames they suit open with %1. Sentence adds the full stop to a text that ends
// without one. Keep these habits when adding a row, or the joined sentence will read wrongly.
constexpr Row kRows[] = {
    {K::Given, u"%1", u"%1"},
    {K::Sentence, u"%1。", u"%1."},

    {K::FileNotFoundAt, u"ファイルが見つかりません。: %1", u"File not found: %1"},
    {K::PathNotFoundAt, u"パスが見つかりません。: %1", u"Path not found: %1"},
    {K::PermissionDeniedAt, u"書き込みできません。: %1", u"Permission denied: %1"},
    {K::DeviceIoAt, u"デバイス I/O エラーです。: %1", u"Device I/O error: %1"},
    {K::DiskFullAt, u"ディスクの空き容量が不足しています。: %1", u"Disk full: %1"},
    {K::PathFileAccessAt, u"パス名が無効です。: %1", u"Path/File access error: %1"},
    {K::FileExistsAt, u"既に同名のファイルが存在しています。: %1", u"File already exists: %1"},
    {K::FileTooLarge, u"ファイルが大きすぎて読み込めません (上限 %1 MiB): %2",
     u"The file is too large to be read (the limit is %1 MiB): %2"},
    {K::ReadRefused, u"読み込みできません (アクセスが拒否されました): %1",
     u"The file cannot be read (access denied): %1"},
    {K::ProjectTextTooLarge,
     u"プロジェクトのモジュールが保持するテキストが上限 (%1 MiB) を超えるため読み込みません: %2",
     u"The project's modules would hold more text than the limit (%1 MiB), so it is not read: %2"},

    {K::LinkNotFollowed, u"シンボリックリンクの先には書き込みません: %1",
     u"Nothing is written through a symbolic link: %1"},
    {K::NotARegularFile, u"通常のファイルではないため置き換えません: %1",
     u"It is not a regular file, so it is not replaced: %1"},
    {K::ReadByTheProject, u"プロジェクトが読み込んだファイルのため上書きしません: %1",
     u"The project was read from this file, so it is not written over: %1"},

    {K::CannotCreateObject, u"ActiveX コンポーネントはオブジェクトを作成できません。 (%1)",
     u"ActiveX component can't create object. (%1)"},
    {K::ClassNotRegistered, u"クラス %1 は登録されていません", u"class %1 is not registered"},
    {K::NotFound, u"%1 が見つかりません", u"%1 not found"},
    {K::LacksSymbol, u"%1 に %2 がありません", u"%1 has no %2"},
    {K::CannotCreateClass, u"%1 は %2 を作成できません", u"%1 cannot create %2"},

    {K::UnsupportedFile,
     u"'%1' は開けません。この種類のファイルは VB "
     u"のプロジェクトでもマクロを含む Office ファイルでもありません"
     u" (開けるのは %2 です)。",
     u"'%1' cannot be opened. A file of this kind is neither a VB project nor an Office file"
     u" with macros (the files that open are %2)."},
    {K::SameExportName,
     u"別のモジュールが同じ名前のファイル %2 に書き出されます (大文字と小文字は区別しません): %1",
     u"Another module is written to the file of the same name, %2 (letter case aside): %1"},
    {K::NotInCodePage,
     u"コード ページ %2 で書けない文字があるため書き出しません (最初は %3 行目): %1",
     u"The code page %2 cannot write every character, so it is not written (the first is on"
     u" line %3): %1"},

    {K::WorkbookNotFound,
     u"'%1' が見つかりません。ファイル名およびファイルの保存場所が正しいかどうか確認してください。",
     u"'%1' could not be found. Check the spelling of the file name, and verify that the file"
     u" location is correct."},
    {K::CannotOpen, u"'%1' を開けません。%2", u"'%1' cannot be opened. %2"},
    {K::CannotSave, u"'%1' に保存できません。%2", u"'%1' cannot be saved. %2"},
    {K::TextFormatOnly,
     u"モジュールシートはテキスト形式 (%1) でしか保存できません (指定されたファイル形式: %2)。",
     u"A module sheet can be saved only as text (%1) (the file format given: %2)."},

    {K::NotCompoundFile, u"OLE2 複合ドキュメントではありません",
     u"It is not an OLE2 compound document"},
    {K::NotWorkbookFile,
     u"OLE2 複合ドキュメントではありません (ZIP パッケージでもないため、Excel "
     u"のブックとして読めません)",
     u"It is not an OLE2 compound document (nor a ZIP package, so it cannot be read as an Excel"
     u" workbook)"},
    {K::NeedsPassword, u"このブックはパスワードで暗号化されています。開くにはパスワードが必要です",
     u"This workbook is encrypted with a password. A password is needed to open it"},
    {K::UnsupportedEncryption, u"このブックの暗号化方式には対応していません",
     u"This workbook's kind of encryption is not supported"},
    {K::FilepassInvalid, u"FILEPASS レコードが正しくありません",
     u"The FILEPASS record is not valid"},
    {K::BeforeExcel5, u"この形式 (Excel 5.0 より前) のブックには対応していません",
     u"Workbooks of this format (before Excel 5.0) are not supported"},
    {K::NoWorkbookStream, u"ブックのストリーム (Workbook または Book) がありません",
     u"There is no workbook stream (Workbook or Book)"},
    {K::CodePageUnsupported, u"コードページ %1 には対応していません",
     u"The code page %1 is not supported"},
    {K::WorkbookNoBof, u"ブックのストリームが BOF レコードで始まっていません",
     u"The workbook stream does not begin with a BOF record"},
    {K::WorkbookNotGlobalsBof, u"ブックのストリームがブック全体の BOF で始まっていません",
     u"The workbook stream does not begin with the workbook's BOF"},
    {K::WorkbookNoEof, u"ブックのストリームに EOF レコードがありません",
     u"The workbook stream has no EOF record"},
    {K::WorkbookTwoFilepass, u"ブックのストリームに FILEPASS レコードが二つあります",
     u"The workbook stream has two FILEPASS records"},

    {K::CompoundCutShort, u"複合ドキュメントが途中で切れています",
     u"The compound document is cut short"},
    {K::CompoundHeaderCutShort, u"複合ドキュメントのヘッダーが途中で切れています",
     u"The compound document's header is cut short"},
    {K::CompoundSectorSize, u"複合ドキュメントのセクタの大きさが不正です",
     u"The compound document's sector size is not valid"},
    {K::CompoundDifatLoops, u"複合ドキュメントの DIFAT が循環しています",
     u"The compound document's DIFAT loops"},
    {K::CompoundNoRoot, u"複合ドキュメントにルートのディレクトリ項目がありません",
     u"The compound document has no root directory entry"},
    {K::CompoundSectorNotInFat, u"複合ドキュメントの FAT にないセクタが使われています",
     u"The compound document uses a sector that is not in its FAT"},
    {K::CompoundMiniSectorNotInMiniFat,
     u"複合ドキュメントのミニ FAT にないミニセクタが使われています",
     u"The compound document uses a mini sector that is not in its mini FAT"},
    {K::CompoundEntryOutOfRange, u"複合ドキュメントのディレクトリが範囲外の項目を指しています",
     u"The compound document's directory points at an entry out of range"},
    {K::CompoundDirectoryLoops, u"複合ドキュメントのディレクトリが循環しています",
     u"The compound document's directory loops"},
    {K::CutShort, u"%1 が途中で切れています", u"%1 is cut short"},
    {K::OutsideMiniStream, u"%1 がミニストリームの外を指しています",
     u"%1 points outside the mini stream"},
    {K::ChainLoops, u"%1 のセクタの連鎖が循環しています", u"%1 has a sector chain that loops"},
    {K::LongerThanFile, u"%1 の長さがファイルより大きくなっています",
     u"%1 is longer than the file"},

    {K::Directory, u"ディレクトリ", u"The directory"},
    {K::MiniFat, u"ミニ FAT", u"The mini FAT"},
    {K::StreamNamed, u"ストリーム \"%1\"", u"The stream \"%1\""},
    {K::WorkbookStream, u"ブックのストリーム", u"The workbook stream"},
    {K::BofRecord, u"BOF レコード", u"A BOF record"},
    {K::BoundsheetRecord, u"BOUNDSHEET レコード", u"A BOUNDSHEET record"},
    {K::CodepageRecord, u"CODEPAGE レコード", u"The CODEPAGE record"},
    {K::FilepassRecord, u"FILEPASS レコード", u"The FILEPASS record"},
    {K::ProtectRecord, u"PROTECT レコード", u"The PROTECT record"},
    {K::WindowProtectRecord, u"WINDOWPROTECT レコード", u"The WINDOWPROTECT record"},
    {K::DirStream, u"VBA の dir ストリーム", u"The VBA dir stream"},

    {K::DirNoEnd, u"VBA の dir ストリームに終端がありません", u"The VBA dir stream has no end"},
    {K::DirBadCodePage, u"VBA の dir ストリームのコードページが正しくありません",
     u"The VBA dir stream's code page is not valid"},
    {K::DirBadModuleCount, u"VBA の dir ストリームのモジュール数が正しくありません",
     u"The VBA dir stream's module count is not valid"},
    {K::DirModuleNoEnd, u"VBA の dir ストリームのモジュールに終端がありません",
     u"A module of the VBA dir stream has no end"},
    {K::DirTooManyModules, u"VBA の dir ストリームのモジュールが宣言された数より多くあります",
     u"The VBA dir stream holds more modules than it declares"},
    {K::DirBadModuleOffset, u"VBA の dir ストリームのモジュール位置が正しくありません",
     u"A module offset in the VBA dir stream is not valid"},
    {K::DirNoModuleKind, u"VBA の dir ストリームにモジュールの種類がありません",
     u"The VBA dir stream has no module kind"},
    {K::DirNoStreamNameOrOffset,
     u"VBA の dir ストリームに標準モジュールのストリーム名または位置がありません",
     u"The VBA dir stream has no stream name or offset for a standard module"},
    {K::DirNoCodePage, u"VBA の dir ストリームにコードページがありません",
     u"The VBA dir stream has no code page"},
    {K::DirModuleCountMismatch, u"VBA の dir ストリームのモジュール数が一致しません",
     u"The VBA dir stream's module count does not match"},

    {K::CompressedChunkOver4096, u"VBA の圧縮データのチャンクが 4096 バイトを超えています",
     u"A chunk of the VBA compressed data is over 4096 bytes"},
    {K::CompressedCopyTokenCutShort, u"VBA の圧縮データのコピートークンが途中で切れています",
     u"A copy token of the VBA compressed data is cut short"},
    {K::CompressedCopyTokenBeforeChunk,
     u"VBA の圧縮データのコピートークンがチャンクの先頭より前を指しています",
     u"A copy token of the VBA compressed data points before the start of its chunk"},
    {K::CompressedBadSignature, u"VBA の圧縮データの署名が正しくありません",
     u"The signature of the VBA compressed data is not valid"},
    {K::CompressedChunkHeaderCutShort, u"VBA の圧縮データのチャンク見出しが途中で切れています",
     u"A chunk header of the VBA compressed data is cut short"},
    {K::CompressedChunkHeaderBadSignature,
     u"VBA の圧縮データのチャンク見出しの署名が正しくありません",
     u"The signature of a chunk header of the VBA compressed data is not valid"},
    {K::CompressedChunkCutShort, u"VBA の圧縮データのチャンクが途中で切れています",
     u"A chunk of the VBA compressed data is cut short"},
    {K::CompressedRawChunkBadLength, u"VBA の圧縮データの非圧縮チャンクの長さが正しくありません",
     u"The length of an uncompressed chunk of the VBA compressed data is not valid"},
    {K::CompressedTooLarge, u"VBA の圧縮データを展開すると %1 MiB を超えます",
     u"The VBA compressed data is over %1 MiB when expanded"},

    {K::NoVbaStorage, u"VBA プロジェクトに VBA ストレージがありません",
     u"The VBA project has no VBA storage"},
    {K::NoDirStream, u"VBA プロジェクトに dir ストリームがありません",
     u"The VBA project has no dir stream"},
    {K::ModuleNoStream, u"モジュール \"%1\" のストリームがありません",
     u"The module \"%1\" has no stream"},
    {K::ModuleSourceOutside, u"モジュール \"%1\" のソースの位置がストリームの外にあります",
     u"The source offset of the module \"%1\" lies outside its stream"},
    {K::ModuleUnreadable, u"モジュール \"%1\" のソースを読めません (%2)",
     u"The source of the module \"%1\" cannot be read (%2)"},
    {K::SourceTotalTooLarge, u"VBA のソースを展開すると合計で %1 MiB を超えます",
     u"The VBA source is over %1 MiB in all when expanded"},
    {K::VbaPartNotCompound, u"VBA プロジェクトのパーツが OLE2 複合ドキュメントではありません",
     u"The VBA project part is not an OLE2 compound document"},
    {K::InVbaPart, u"VBA プロジェクトのパーツの%1", u"%1 (in the VBA project part)"},

    {K::ZipUnreadable, u"ZIP パッケージを読めません", u"The ZIP package cannot be read"},
    {K::ZipDamaged, u"ZIP パッケージが壊れているか、途中で切れています",
     u"The ZIP package is damaged or cut short"},
    {K::PartOverLimit, u"パーツ \"%1\" は展開すると %2 MiB を超えます",
     u"The part \"%1\" is over %2 MiB when expanded"},
    {K::PartDamaged, u"パーツ \"%1\" が壊れているか、途中で切れています",
     u"The part \"%1\" is damaged or cut short"},
    {K::XmlPartTooLarge, u"パーツ \"%1\" が大きすぎます (上限 %2 MiB)",
     u"The part \"%1\" is too large (the limit is %2 MiB)"},
    {K::XmlTooManyElements, u"パーツ \"%1\" の要素が多すぎます (上限 %2 個)",
     u"The part \"%1\" holds too many elements (the limit is %2)"},
    {K::PartXmlDamaged, u"パーツ \"%1\" の XML が壊れています",
     u"The XML of the part \"%1\" is damaged"},
    {K::PartHasDtd, u"パーツ \"%1\" に DTD があります", u"The part \"%1\" holds a DTD"},
    {K::PartNotRelationships, u"パーツ \"%1\" はリレーションシップの一覧ではありません",
     u"The part \"%1\" is not a list of relationships"},
    {K::RelationshipOutside, u"リレーションシップの参照先 \"%1\" がパッケージの外を指しています",
     u"The relationship target \"%1\" points outside the package"},
    {K::RelationshipsLoop, u"リレーションシップが循環しています (\"%1\")",
     u"The relationships loop (\"%1\")"},
    {K::PackageLacks, u"パッケージに %1 がありません", u"The package has no %1"},
    {K::NoWorkbookRelationship, u"パッケージに文書のパーツへのリレーションシップがありません",
     u"The package has no relationship to a main document part"},
    {K::WorkbookPartMissing, u"文書のパーツ \"%1\" がありません",
     u"The main document part \"%1\" is missing"},
    {K::VbaPartMissing, u"VBA プロジェクトのパーツ \"%1\" がありません",
     u"The VBA project part \"%1\" is missing"},
    {K::PackageLibraryNotLoaded, u"ZIP パッケージを読むライブラリ %1 を読み込めません (%2)",
     u"The library that reads ZIP packages, %1, cannot be loaded (%2)"},

    {K::NotOfficeFile,
     u"Office のファイルではありません (OLE2 複合ドキュメントでも ZIP パッケージでもありません)",
     u"It is not an Office file (neither an OLE2 compound document nor a ZIP package)"},
    {K::VbaIsStream, u"\"%1\" の VBA がストレージではなくストリームです",
     u"The VBA of \"%1\" is a stream, not a storage"},
    {K::VbaStorageNoDir, u"\"%1\" の VBA ストレージに dir ストリームがありません",
     u"The VBA storage of \"%1\" has no dir stream"},
    {K::VisioNotSupported,
     u"Visio 97-2003 の図面 (.vsd) には対応していません (VBA プロジェクトが Visio "
     u"独自の圧縮ストリームにあります)",
     u"Visio 97-2003 drawings (.vsd) are not supported (their VBA project lies in Visio's own"
     u" compressed stream)"},
    {K::AccessNotSupported, u"Access のデータベースには対応していません",
     u"Access databases are not supported"},
    {K::PptNoCurrentUser, u"PowerPoint のファイルに Current User ストリームがありません",
     u"The PowerPoint file has no Current User stream"},
    {K::PptCurrentUserBad, u"PowerPoint の Current User ストリームが壊れています",
     u"The Current User stream of the PowerPoint file is damaged"},
    {K::PptNoDocumentStream, u"PowerPoint のファイルに PowerPoint Document ストリームがありません",
     u"The PowerPoint file has no PowerPoint Document stream"},
    {K::PptOutside, u"PowerPoint Document ストリームの %1 がストリームの外 (%2) を指しています",
     u"The %1 of the PowerPoint Document stream points outside the stream (%2)"},
    {K::PptEditsLoop, u"PowerPoint の編集の記録が循環しています (%1)",
     u"The PowerPoint file's chain of edits loops (%1)"},
    {K::PptTooManyEdits, u"PowerPoint の編集の記録が多すぎます (上限 %1 個)",
     u"The PowerPoint file holds too many edits (the limit is %1)"},
    {K::PptRecordNot, u"PowerPoint Document ストリームの %2 にあるのは %1 ではありません",
     u"The record at %2 of the PowerPoint Document stream is not a %1"},
    {K::PptPersistMissing, u"PowerPoint の持続オブジェクト %1 が見つかりません",
     u"The PowerPoint persist object %1 is not in the persist directory"},
    {K::PptVbaNotCompound, u"PowerPoint の VBA プロジェクトが複合ドキュメントではありません",
     u"The PowerPoint VBA project is not a compound document"},
    {K::ZlibDamaged, u"zlib で圧縮されたデータが壊れているか、途中で切れています",
     u"The zlib-compressed data is damaged or cut short"},
    {K::ZlibTooLarge, u"zlib で圧縮されたデータが大きすぎます (上限 %1 MiB)",
     u"The zlib-compressed data is too large (the limit is %1 MiB)"},
    {K::ZlibSizeMismatch, u"zlib で圧縮されたデータの大きさが記録と合いません",
     u"The zlib-compressed data does not inflate to the size recorded"},

    {K::HostExcel, u"Excel ブック", u"an Excel workbook"},
    {K::HostWord, u"Word 文書", u"a Word document"},
    {K::HostPowerPoint, u"PowerPoint プレゼンテーション", u"a PowerPoint presentation"},
    {K::HostVisio, u"Visio 図面", u"a Visio drawing"},
    {K::HostOutlook, u"Outlook の VBA プロジェクト", u"an Outlook VBA project"},
    {K::HostAccess, u"Access データベース", u"an Access database"},
    {K::HostVbaProjectFile, u"VBA プロジェクト ファイル", u"a VBA project file"},
    {K::HostOffice, u"Office ファイル", u"an Office file"},
    {K::NoMacrosIn, u"'%1' はマクロ (VBA プロジェクト) のない %2です。",
     u"'%1' is %2 with no macros (no VBA project)."},
    {K::XlmMacrosOnly,
     u"'%1' のマクロは Excel 4.0 マクロシート (XLM、%2 枚) で、VBA のコードはありません。",
     u"The macros of '%1' are Excel 4.0 macro sheets (XLM, %2 of them), not VBA code."},

    {K::WarnNotInProject,
     u"モジュール %1 は dir にありますが PROJECT ストリームにないため、VBA "
     u"エディターに表示されません",
     u"The module %1 is listed in dir but not in the PROJECT stream: the VBA editor hides it"},
    {K::WarnNamesDisagree,
     u"モジュール %1 の名前がコード ページでは \"%2\"、Unicode では \"%3\" で、一致しません",
     u"The names of the module %1 disagree: \"%2\" in the code page, \"%3\" in Unicode"},
    {K::WarnSourceRemoved,
     u"モジュール %1 のソースは空か Attribute 行だけですが、コンパイル済みの部分が %2 "
     u"バイトあります"
     u" (ソースが消され、コンパイル済みのコードだけが残っている可能性があります)",
     u"The source of the module %1 is empty or only Attribute lines, yet its compiled part holds"
     u" %2 bytes (the source may have been removed and only compiled code left)"},
};

// Proves what FaultPattern relies on, that a kind's number is the index of its row. It takes two
// tests: each row at index i carries the kind numbered i, and there are as many rows as Count.
// Together they rule out gaps, repeats and rows left over. If the rows of FileNotFoundAt and
// PathNotFoundAt changed places, index 2 would hold kind 3 and the answer would be false. This
// needs the kinds to be numbered from 0 without gaps, with Count one past the last of them.
constexpr bool RowsInKindOrder() {
    // Stops at the first row out of place. A row left out of the middle shows here because the
    // rows after it move up by one: without Sentence, index 1 would hold FileNotFoundAt, whose
    // number is 2. A row written twice shows too, since its second copy sits one index too far
    // down. A row missing from the end can't be seen by this loop, as the rows that remain still
    // match.
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    // Catches what the loop can't. If the last row, WarnSourceRemoved, were missing, every
    // remaining row would match its index, but the table would be one shorter than Count. The same
    // happens when a new kind is added just before Count and its row is forgotten.
    return std::size(kRows) == static_cast<size_t>(FaultKind::Count);
}
// Makes a misplaced or missing row stop the build instead of showing the words of another fault at
// run time. A new kind therefore needs its enumerator and its row at the same position. Putting it
// in the middle renumbers the kinds after it, and FaultToVariant hands those numbers across the
// by-name boundary, so both sides must agree on the numbering. Only order and count are checked
// here: swapped languages or a wrong placeholder still pass.
static_assert(RowsInKindOrder(), "one row per fault kind, in the kinds' order");

} // namespace

// Gives the pattern with its places still unfilled: CutShort in English comes back as "%1 is cut
// short". Filling in the arguments is left to the caller, and a fault used as an argument needs a
// lookup of its own kind, in the same language if the message is not to mix the two. The words
// come from string literals, which last as long as the program.
TextView FaultPattern(FaultKind kind, FaultLanguage language) {
    // The kind's number serves directly as the index, with no search, which is sound only because
    // of the static_assert above. A negative number would turn into a very large size_t, so the
    // single upper bound below covers that case as well.
    const size_t i = static_cast<size_t>(kind);
    // An enum variable can hold a number that has no row. Count is one such: it equals the number
    // of rows, so it is one past the last index, and using it would read beyond the table. The
    // answer is then the same pattern as Given's, which still leaves a place for the first
    // argument.
    if (i >= std::size(kRows)) return u"%1";
    // Only English is asked for by name; every other language value gets the Japanese text. A
    // further language would need a column in Row and a case here, or it would show Japanese
    // without any error.
    return language == FaultLanguage::English ? kRows[i].english : kRows[i].japanese;
}

} // namespace qm::com
