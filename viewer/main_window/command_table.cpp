// The rows of the main window's menus and commands. A new command: a row here (in the
// place its menu shows it) and its handler in the window; menus, pop-ups and tests
// pick it up from the row.

#include "viewer/main_window/frm_view_function.h"

namespace qm::viewer {

// Gives the menus in the order of MenuId, one row for each value. Four rows sit on the bar,
// ViewFileName is placed inside View, and the three pop-ups belong to the panes. A command row
// refers to its menu by MenuId alone, so a new menu needs both a value in the enum and a row here;
// without the row, commands that name it would have no caption or object name to build the menu
// from.
std::span<const MenuRow> FrmViewFunction::MenuTable() {
    using P = MenuRow::Place;
    // Static because the function returns a view and not a copy: a plain local array would be gone
    // by the time the caller reads it. The names and captions are views too, and they stay valid
    // because they point at string literals. In a caption the letter after & is the menu's access
    // key, so u"編集(&E)" opens with Alt+E.
    static constexpr MenuRow kMenus[] = {
        {MenuId::File, "mnuFile", u"ﾌｧｲﾙ(&F)", P::Bar},
        {MenuId::Edit, "mnuEdit", u"編集(&E)", P::Bar},
        {MenuId::View, "mnuView", u"表示(&V)", P::Bar},
        {MenuId::ViewFileName, "mnuViewFileName", u"ﾌｧｲﾙ名", P::InView},
        {MenuId::Help, "mnuHelp", u"ﾍﾙﾌﾟ(&H)", P::Bar},
        {MenuId::FilePopup, "mnuFilePopup", u"ﾌｧｲﾙﾎﾟｯﾌﾟｱｯﾌﾟ", P::Popup},
        {MenuId::ProcPopup, "mnuFunctionListPopup", u"関数ﾎﾟｯﾌﾟｱｯﾌﾟ", P::Popup},
        {MenuId::TextPopup, "mnuFunctionContentsPopup", u"関数内容ﾎﾟｯﾌﾟｱｯﾌﾟ", P::Popup},
    };
    // The span takes its length from the array's type, here 8, so adding a row needs no count to
    // be changed. Callers may keep the span, or references to its rows, for as long as the program
    // runs.
    return kMenus;
}

// Each row is plain data with a pointer to a member function, and the handler is passed the row it
// was started from. That lets rows share a handler: CodeBrowseCommand serves nine of them, from
// FindInText to Monospace, and ChooseFont serves four, so such a handler has to look at the row's
// id or pane to know what was asked. Rows of one menu stand in the order the menu shows them, also
// where rows of other menus come between, as NameOnly and FullPath do inside View.
std::span<const CommandRow> FrmViewFunction::CommandTable() {
    using F = FrmViewFunction;
    // Rows with kCurrent leave the choice of pane to the moment the command runs. Rows of the
    // three pop-ups name their own pane instead, so TextFont means the text pane whichever pane is
    // current, while Font in the View menu follows the current one. Some bar rows are fixed as
    // well: FilterProcedures and KindMarks to the procedure list, and LineNumbers, Colouring and
    // Monospace to the text. The three flags after the pane are positional and easy to swap:
    // false, true, true in the LineNumbers row means no hourglass, guarded against a second start,
    // and checkable.
    constexpr Pane kCurrent = Pane::None; // the current pane, or none at all
    // clang-format off
    static constexpr CommandRow kCommands[] = {
        // id, name, caption, shortcut, menu, separator before, pane,
        // hourglass, guarded, checkable, handler, enabled when
        {Cmd::FileOpen, "mnuFileOpen", u"開く(&O)...", "", MenuId::File, "", kCurrent,
         true, true, false, &F::FileOpen, nullptr},
        {Cmd::Export, "mnuExport", u"ｴｸｽﾎﾟｰﾄ(&E)...", "", MenuId::File, "", kCurrent,
         false, true, false, &F::ExportCurrent, &F::HasFileLines},
        {Cmd::ExportAllModules, "mnuExportAllModules", u"すべてのモジュールをエクスポート...", "",
         MenuId::File, "", kCurrent, false, true, false, &F::ExportAllModules, &F::HasFileLines},
        {Cmd::Print, "mnuPrint", u"印刷(&P)...", "", MenuId::File, "mnuSeparate1", kCurrent,
         true, true, false, &F::PrintCurrent, &F::HasText},
        {Cmd::ExitSystem, "mnuExitSystem", u"終了(&X)", "", MenuId::File, "mnuSeparate2", kCurrent,
         true, true, false, &F::ExitSystem, nullptr},

        {Cmd::CopyToClipboard, "mnuCopyToClipboard", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&C)", "", MenuId::Edit, "",
         kCurrent, true, true, false, &F::CopyCurrent, &F::HasFileLines},
        {Cmd::FindInText, "mnuFind", u"検索(&F)...", "Ctrl+F", MenuId::Edit, "mnuSeparateFind",
         kCurrent, false, true, false, &F::CodeBrowseCommand, nullptr},
        {Cmd::FindNext, "mnuFindNext", u"次を検索(&N)", "F3", MenuId::Edit, "", kCurrent,
         false, true, false, &F::CodeBrowseCommand, nullptr},
        {Cmd::FindPrevious, "mnuFindPrevious", u"前を検索(&V)", "Shift+F3", MenuId::Edit, "",
         kCurrent, false, true, false, &F::CodeBrowseCommand, nullptr},
        {Cmd::FindInProject, "mnuFindInProject", u"プロジェクト内を検索(&S)...", "Ctrl+Shift+F",
         MenuId::Edit, "", kCurrent, false, true, false, &F::CodeBrowseCommand, nullptr},
        {Cmd::GotoProcedure, "mnuGotoProcedure", u"プロシージャへ移動(&G)...", "Ctrl+P",
         MenuId::Edit, "", kCurrent, false, true, false, &F::CodeBrowseCommand, nullptr},
        {Cmd::FilterProcedures, "mnuFilterProcedures", u"プロシージャの絞り込み(&L)", "Ctrl+L",
         MenuId::Edit, "", Pane::ProcList, false, true, false, &F::CodeBrowseCommand, nullptr},

        {Cmd::TopMost, "mnuTopMost", u"常に手前に表示(&M)", "", MenuId::View, "", kCurrent,
         false, true, true, &F::ToggleTopMost, nullptr},
        {Cmd::TaskBarIcon, "mnuTaskBarIcon", u"ﾀｽｸﾊﾞｰに格納(&T)", "", MenuId::View, "", kCurrent,
         false, true, false, &F::PutInTaskBar, nullptr},
        {Cmd::NameOnly, "mnuViewFileName_FileNameOnly", u"ﾌｧｲﾙ名のみ表示", "", MenuId::ViewFileName,
         "", kCurrent, false, true, true, &F::ShowNameOnly, nullptr},
        {Cmd::FullPath, "mnuViewFileName_FullPath", u"ﾌﾙﾊﾟｽ名を表示", "", MenuId::ViewFileName,
         "", kCurrent, false, true, true, &F::ShowFullPath, nullptr},
        {Cmd::AllComponents, "mnuViewAllComponents", u"すべての VBA モジュール", "", MenuId::View,
         "", kCurrent, true, true, true, &F::ToggleAllComponents, nullptr},
        {Cmd::Font, "mnuFont", u"ﾌｫﾝﾄ(&F)...", "", MenuId::View, "mnuSeparete3", kCurrent,
         true, true, false, &F::ChooseFont, &F::HasFileLines},
        {Cmd::LineNumbers, "mnuLineNumbers", u"行番号(&L)", "", MenuId::View,
         "mnuSeparateCodeView", Pane::Text, false, true, true, &F::CodeBrowseCommand, nullptr},
        {Cmd::Colouring, "mnuColouring", u"構文の色分け(&C)", "", MenuId::View, "", Pane::Text,
         false, true, true, &F::CodeBrowseCommand, nullptr},
        {Cmd::Monospace, "mnuMonospace", u"等幅フォント(&W)", "", MenuId::View, "", Pane::Text,
         false, true, true, &F::CodeBrowseCommand, nullptr},
        {Cmd::KindMarks, "mnuKindMarks", u"プロシージャの種類の印(&K)", "", MenuId::View, "",
         Pane::ProcList, false, true, true, &F::ToggleKindMarks, nullptr},

        {Cmd::HelpContents, "mnuHelpContents", u"目次(&C)", "", MenuId::Help, "", kCurrent,
         false, false, false, &F::HelpContents, nullptr},
        {Cmd::FindTopic, "mnuFindTopic", u"ﾄﾋﾟｯｸの検索(&F)", "", MenuId::Help, "", kCurrent,
         false, false, false, &F::FindTopic, nullptr},
        {Cmd::Version, "mnuVersion", u"ﾊﾞｰｼﾞｮﾝ情報(&A)...", "", MenuId::Help, "mnuSeparate4",
         kCurrent, false, false, false, &F::ShowVersion, nullptr},

        {Cmd::FileListClear, "mnuFileListClear", u"ｸﾘｱ(&C)", "", MenuId::FilePopup, "",
         Pane::FileList, false, true, false, &F::ClearFileList, &F::HasFileLines},
        {Cmd::FileListToFile, "mnuFileListUpToFile", u"ﾌｧｲﾙに出力(&E)...", "", MenuId::FilePopup,
         "", Pane::FileList, true, true, false, &F::PaneToFile, &F::HasFileLines},
        {Cmd::FileListToClip, "mnuFileListUpToClipBoard", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "",
         MenuId::FilePopup, "", Pane::FileList, false, true, false, &F::PaneToClipboard,
         &F::HasFileLines},
        {Cmd::FileListFont, "mnuFileListFontPopup", u"ﾌｫﾝﾄ(&F)...", "", MenuId::FilePopup,
         "mnuSeparate6", Pane::FileList, true, true, false, &F::ChooseFont, nullptr},

        {Cmd::ProcListClear, "mnuFunctionListClear", u"ｸﾘｱ(&C)", "", MenuId::ProcPopup, "",
         Pane::ProcList, false, true, false, &F::ClearProcList, &F::HasProcLines},
        {Cmd::ProcListToFile, "mnuFunctionListUpToFile", u"ﾌｧｲﾙに出力(&E)...", "",
         MenuId::ProcPopup, "", Pane::ProcList, true, true, false, &F::PaneToFile,
         &F::HasProcLines},
        {Cmd::ProcListToClip, "mnuFunctionListUpToClipBoard", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "",
         MenuId::ProcPopup, "", Pane::ProcList, false, true, false, &F::PaneToClipboard,
         &F::HasProcLines},
        {Cmd::ProcListFont, "mnuFunctionListFontPopup", u"ﾌｫﾝﾄ(&F)...", "", MenuId::ProcPopup,
         "mnuSeparate7", Pane::ProcList, true, true, false, &F::ChooseFont, nullptr},

        {Cmd::TextClear, "mnuFunctionContentsClear", u"ｸﾘｱ(&C)", "", MenuId::TextPopup, "",
         Pane::Text, false, true, false, &F::ClearText, &F::HasText},
        {Cmd::TextToFile, "mnuFunctionContentsUpToFile", u"ﾌｧｲﾙに出力(&E)...", "",
         MenuId::TextPopup, "", Pane::Text, true, true, false, &F::PaneToFile, &F::HasText},
        {Cmd::TextToClip, "mnuFunctionContentsUpToClipBoard", u"ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "",
         MenuId::TextPopup, "", Pane::Text, false, true, false, &F::PaneToClipboard, &F::HasText},
        {Cmd::TextFont, "mnuFunctionContentsFontPopup", u"ﾌｫﾝﾄ(&F)...", "", MenuId::TextPopup,
         "mnuSeparate8", Pane::Text, true, true, false, &F::ChooseFont, nullptr},
    };
    // clang-format on
    return kCommands;
}

} // namespace qm::viewer
