#include "viewer/main_window/output_text.h"

#include <string>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "client/ui_text.h"
#include "platform/system/codepage.h"
#include "platform/system/file_write.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"

namespace qm::viewer {

using com::Text;
using com::TextView;

namespace {

constexpr TextView kCrLf = u"\r\n";

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

Text FileListText(std::span<const Text> fileLines) {
    Text out;
    for (const Text &line : fileLines) {
        out += line;
        out += kCrLf;
    }
    return out;
}

Text ProcListText(TextView selectedFileLine, std::span<const Text> procLines) {
    Text out(selectedFileLine);
    out += kCrLf;
    for (const Text &line : procLines) {
        out += u"    ";
        out += line;
        out += kCrLf;
    }
    return out;
}

Text TextPaneText(TextView wholeText, TextView selection) {
    return Text(selection.empty() ? wholeText : selection);
}

Text PaneOutput(Pane pane, OutputUse use, const PaneContents &panes) {
    switch (pane) {
    case Pane::FileList:
        return FileListText(panes.fileLines);
    case Pane::ProcList:
        return ProcListText(panes.selectedFileLine, panes.procLines);
    case Pane::Text:
        // Printing always takes the whole text; a file or the clipboard takes the selection.
        return use == OutputUse::Print ? Text(panes.text)
                                       : TextPaneText(panes.text, panes.selection);
    case Pane::None:
        return {};
    }
    return {};
}

std::optional<Text> CurrentPaneOutput(Pane current, OutputUse use, const PaneContents &panes) {
    const bool empty = current == Pane::None ||
                       (current == Pane::FileList && panes.fileLines.empty()) ||
                       (current == Pane::ProcList && panes.procLines.empty()) ||
                       (current == Pane::Text && panes.text.empty());
    if (empty) return std::nullopt;
    return PaneOutput(current, use, panes);
}

namespace {

// A file name's title without its folder (either separator) and ending.
com::TextView Stem(com::TextView name) {
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != com::TextView::npos) name.remove_prefix(slash + 1);
    return sys::TitleWithoutEnding(name);
}

} // namespace

com::Text ExportFileName(Pane pane, com::TextView projectFile, com::TextView fileLine,
                         com::TextView procLine) {
    com::Text stem;
    switch (pane) {
    case Pane::FileList:
        stem = Stem(projectFile);
        break;
    case Pane::ProcList:
        stem = Stem(fileLine);
        break;
    case Pane::Text:
        stem = Stem(fileLine);
        if (!procLine.empty()) stem += (stem.empty() ? u"" : u"_") + com::Text(procLine);
        break;
    case Pane::None:
        break;
    }
    const com::TextView blanks = u" .";
    const size_t first = stem.find_first_not_of(blanks);
    if (first == com::Text::npos) return kExportInitialName;
    stem = stem.substr(first, stem.find_last_not_of(blanks) - first + 1);
    return sys::SafeFileStem(stem) + u".txt";
}

com::Text ReplaceFileQuestion(com::TextView path) {
    const size_t slash = path.rfind(u'/');
    const com::TextView name = slash == com::TextView::npos ? path : path.substr(slash + 1);
    return client::TrFormat(u"%1 は既に存在します。\n上書きしますか?", {name});
}

OutputEncoding ExportEncodingOfFilter(int filterIndex) {
    return filterIndex == 1 ? OutputEncoding::Utf8 : OutputEncoding::Ansi;
}

Text UnwritableCharactersQuestion(int codePage) {
    (void)codePage; // the View menu shows the page in use; the lines stay translatable
    return u"このテキストには、選んだ文字コードで書けない文字があります (書くと \"?\" "
           u"になります)。\n\n"
           u"UTF-8 で保存しますか?\n"
           u"[いいえ] を選ぶと、選んだ文字コードのまま保存します。";
}

std::string OutputFileBytes(TextView text, OutputEncoding encoding) {
    Text line(text);
    line += kCrLf;
    return encoding == OutputEncoding::Utf8 ? com::ToUtf8(line) : sys::EncodeAnsi(line);
}

void WriteTextFile(TextView path, TextView text, OutputEncoding encoding) {
    sys::WriteFileBytes(path, OutputFileBytes(text, encoding), u"frmViewFunction!SaveTextToFile");
}

Text ClipboardText(TextView text) {
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Text PrintFolder(std::optional<TextView> tmp, TextView currentFolder) {
    Text folder(tmp && !tmp->empty() ? *tmp : currentFolder);
    if (folder.empty() || folder.back() != u'/') folder += u'/';
    return folder;
}

Text PrintFileName(TextView folder, int16_t counter) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(counter));
    Text name(folder);
    name += u"~QMF";
    for (const char *p = digits; *p; ++p)
        name += static_cast<char16_t>(*p);
    name += u".TMP";
    return name;
}

bool bolNameInUse(TextView path) {
    const std::string native = sys::NativePath(path);
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Only "no such file" in a folder that exists makes a name free (error 53 there);
    // a missing folder was "path not found" and counts as taken, as every other failure.
    if (errno != ENOENT) return true;
    Text folder = sys::FolderOf(path);
    return !folder.empty() && !sys::FolderExists(folder);
}

std::optional<Text> FindPrintFileName(TextView folder, const NameInUseFn &inUse) {
    for (int32_t counter = 0; counter <= 32767; ++counter) {
        Text candidate = PrintFileName(folder, static_cast<int16_t>(counter));
        if (!inUse(candidate)) return candidate;
    }
    return std::nullopt;
}

PrintResult PrintText(TextView text, const RunFn &run) {
    PrintResult result;
    const char *tmpEnv = std::getenv("TMP");
    std::optional<Text> tmp;
    if (tmpEnv) tmp = sys::FromNativePath(tmpEnv);
    const Text folder =
        PrintFolder(tmp ? std::optional<TextView>(*tmp) : std::nullopt, sys::CurrentFolder());

    // Created exclusively and never through a link: in a shared temporary folder a
    // name that turns up between the test and the creation is skipped, not followed.
    std::string native;
    int fd = -1;
    bool failed = false;
    const std::optional<Text> name = FindPrintFileName(folder, [&](TextView candidate) {
        if (bolNameInUse(candidate)) return true;
        native = sys::NativePath(candidate);
        fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        failed = fd < 0 && errno != EEXIST; // no file can be made here: stop
        return fd < 0 && !failed;
    });
    if (failed || fd < 0 || !name) return result; // NoTempFile
    result.tempFile = *name;
    const bool written = WriteAll(fd, OutputFileBytes(text));
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(native.c_str());
        return result;
    }

    // lp copies the file to its spool before it exits, so the file can go afterwards.
    // A relative folder gets "./" so that no file name is taken for an option.
    std::string arg = native.front() == '/' ? native : "./" + native;
    sys::RunResult ran = run({"lp", arg});
    ::unlink(native.c_str());
    if (!ran.started) {
        result.outcome = PrintOutcome::PrinterMissing;
        return result;
    }
    result.outcome = PrintOutcome::Printed;
    result.exitCode = ran.exitCode;
    return result;
}

} // namespace qm::viewer
