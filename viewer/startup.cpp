#include "viewer/startup.h"

#include "client/file_helpers.h"
#include "client/ui_language.h"
#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/system/folders.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "viewer/app_state.h"
#include "viewer/code_page_setting.h"
#include "viewer/com_line.h"

namespace qm::viewer {
namespace {

struct Switches {
    bool tray = false;
    bool hasFile = false;
    bool debug = false;
    com::Text file;
};

Switches ReadCommandLine(com::TextView commandLine) {
    Switches s;
    CComLine comLine;
    comLine.CommandLine(commandLine);
    for (int32_t i = 1; i <= comLine.Count(); ++i) {
        const com::Text &symbol = comLine.Symbol(i); // already lower case
        if (symbol == u"/i:") {
            s.tray = true;
        } else if (symbol == u"/f:") {
            s.hasFile = true;
            s.file = comLine.Param(i);
        } else if (symbol == u"/debugmode:") {
            s.debug = true;
        }
    }
    return s;
}

bool StartsWithFileSwitch(com::TextView arg) {
    return arg.size() >= 3 && arg[0] == u'/' && com::FoldAscii(arg[1]) == u'f' && arg[2] == u':';
}

// "/", a word and ":" before any further "/": a switch, never the path of a bare
// "/f:" ("/f: /i:" still starts as an icon). An absolute path has its next "/" first.
bool IsSwitch(com::TextView arg) {
    if (arg.size() < 3 || arg[0] != u'/') return false;
    const size_t colon = arg.find(u':');
    return colon != com::TextView::npos && colon >= 2 && arg.find(u'/', 1) > colon;
}

void SlashesToBackslashes(com::Text &s, size_t from) {
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] == u'/') s[i] = u'\\';
}

// A first argument without the switch form, as file managers and shells pass a
// file: a relative path, or an absolute one that exists ("//f:x" stays a switch).
bool IsBarePath(com::TextView arg) {
    if (arg.empty() || StartsWithFileSwitch(arg) || IsSwitch(arg)) return false;
    return arg[0] != u'/' || sys::FileExists(arg);
}

} // namespace

com::Text CommandLineText(std::span<const com::Text> arguments) {
    com::Text line;
    bool pathFollows = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        com::Text arg = arguments[i];
        if (i == 0 && IsBarePath(arg)) {
            SlashesToBackslashes(arg, 0);
            line = u"/f:" + arg;
            continue;
        }
        const bool isPath = pathFollows && !IsSwitch(arg);
        pathFollows = false;
        if (isPath) {
            SlashesToBackslashes(arg, 0);
        } else if (StartsWithFileSwitch(arg)) {
            SlashesToBackslashes(arg, 3);
            pathFollows = arg.size() == 3;
        }
        if (i > 0) line += u' ';
        line += arg;
    }
    return line;
}

com::Text RunStartup(IMainWindow &window, AppState &app, com::TextView commandLine,
                     com::TextView programFolder) {
    // Empties "tmp" below the program's folder, or creates it. Where that cannot
    // be done (a file named "tmp" in the way, a read-only install) the system
    // layer falls back to the per-user cache folder the Excel engine also uses.
    com::Text workFolder = sys::PrepareWorkFolder(programFolder);

    // Sources that are neither marked nor UTF-8 are read in the chosen code page.
    ApplyStartupCodePage();

    // The English interface has its own help file, where it is installed.
    app.helpFile = sys::DataFile(programFolder, u"Quillmap.hlp");
    if (client::EnglishInterfaceFromEnvironment()) {
        const com::Text english = sys::DataFile(programFolder, u"Quillmap.en.hlp");
        if (sys::FileExists(english)) app.helpFile = english;
    }

    window.Load();

    const Switches s = ReadCommandLine(commandLine);
    app.runMode = s.debug ? 1 : 0;

    if (s.tray)
        window.PutInTray();
    else
        window.Show();

    if (s.hasFile) {
        // Module entries of a project are relative to the current folder, and the
        // open dialog leaves it at the chosen file's folder: do the same here.
        com::Text full = client::strGetFullPathName(s.file);
        if (sys::FileExists(full)) {
            com::Text folder = sys::FolderOf(full);
            if (!folder.empty()) sys::SetCurrentFolder(folder);
        }
        window.AutoFile(full);
    } else {
        window.ReopenLastProject();
    }
    return workFolder;
}

} // namespace qm::viewer
