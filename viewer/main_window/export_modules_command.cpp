/*
 * Exports the open project's modules into a chosen folder and reports the outcome in one message.
 * The first pass runs without force; if it meets files already there, the user is asked, and a yes
 * runs the whole export again with force on. Both passes share the options and the stop flag, and
 * the summary is built from the results of the last pass run.
 */
#include "viewer/main_window/export_modules_command.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <algorithm>

#include "client/module_export.h"
#include "client/ui_text.h"
#include "platform/com/message.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

constexpr com::TextView kCaption = u"Quill Map";
constexpr size_t kErrorsShown = 10;

// A file already there, which the user may have replaced; not two modules of one
// file name, which no answer changes.
bool AnyAlreadyThere(const std::vector<client::ExportedModule> &done) {
    for (const client::ExportedModule &m : done)
        if (m.error && m.error->number() == com::err::kFileExists &&
            !(m.error->fault() && m.error->fault()->kind() == com::FaultKind::SameExportName))
            return true;
    return false;
}

// What was written and, one line each, what was not.
com::Text Summary(const std::vector<client::ExportedModule> &done, com::TextView folder) {
    size_t written = 0;
    // Points into `done`, which has to outlive the list.
    std::vector<const client::ExportedModule *> failed;
    // The cast gives both branches the type void, which the conditional needs since push_back
    // returns nothing.
    for (const client::ExportedModule &m : done)
        m.error ? failed.push_back(&m) : static_cast<void>(++written);
    com::Text text = client::TrFormat(u"%1 個のファイルを '%2' に書き出しました。",
                                      {com::FromUtf8(std::to_string(written)), folder});
    if (failed.empty()) return text;
    text += u"\n\n" + client::Tr(u"書き出せなかったモジュール:");
    for (size_t i = 0; i < failed.size() && i < kErrorsShown; ++i)
        text += u"\n" + client::ShownDescription(*failed[i]->error);
    // With 13 failures ten are listed and the last line counts the other 3; with exactly ten there
    // is no such line.
    if (failed.size() > kErrorsShown)
        text +=
            u"\n" + client::TrFormat(u"ほか %1 件",
                                     {com::FromUtf8(std::to_string(failed.size() - kErrorsShown))});
    return text;
}

} // namespace

void ModuleExportCommand::Run(const CommandRow &) {
    host_.RunGuarded([this] { ExportAllModules(); });
}

void ModuleExportCommand::ExportAllModules() {
    const WindowState state = host_.State();
    const auto &chooseFolder = host_.Dialogs().chooseFolder;
    // Does nothing, without a message, when no project is open or no folder chooser is set.
    if (!state.project || !chooseFolder) return;
    std::optional<QString> chosen;
    {
        NormalPointer normal; // the dialog is the user's to work in
        chosen = chooseFolder(&host_.Owner(), TrText(u"すべてのモジュールをエクスポート"));
    }
    if (!chosen) return;
    const com::Text folder = FromQString(*chosen);

    client::ExportOptions options;
    bool stopped = false;
    // Captures by reference, so a second call sees options.force and sets the same `stopped`. Each
    // call has its own progress dialog, gone when it returns.
    auto run = [&] {
        QProgressDialog progress(TrText(u"モジュールをエクスポートしています..."),
                                 TrText(u"キャンセル"), 0, 1, &host_.Owner());
        progress.setWindowTitle(ToQString(kCaption));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500); // shown only when it takes a while
        return client::ExportModules(state.walk, folder, options, [&](int32_t done, int32_t total) {
            // The maximum goes first: the dialog starts with a range of 0 to 1, and a value
            // reaching the maximum resets it, so a first value of 1 would do that at once.
            progress.setMaximum(total);
            progress.setValue(done);
            progress.setLabelText(TrText(u"モジュールをエクスポートしています... (%1 / %2)",
                                         {QString::number(done), QString::number(total)}));
            // Lets a click on the cancel button be handled before wasCanceled is read; returning
            // false then tells the export to stop.
            QCoreApplication::processEvents();
            stopped = progress.wasCanceled();
            return !stopped;
        });
    };
    std::vector<client::ExportedModule> done = run();
    // A stopped export goes straight to the summary without the question.
    if (!stopped && AnyAlreadyThere(done)) {
        NormalPointer normal;
        const int answer = host_.Messages().Show(
            client::TrFormat(u"フォルダ '%1' には同じ名前のファイルが既にあります。上書きしますか?",
                             {folder}),
            kCaption, com::msg::kYesNo | com::msg::kQuestion);
        if (answer == com::msg::kYes) {
            options.force = true;
            // Replaces the first pass's results, so nothing is counted twice. On any other answer
            // they stay, and the files already there are listed as not written.
            done = run();
        }
    }
    NormalPointer normal;
    // The icon depends on errors alone: an export stopped before any error still shows the
    // information icon, with the line about the stop added to the text.
    const bool allWritten = std::none_of(done.begin(), done.end(),
                                         [](const client::ExportedModule &m) { return m.error; });
    host_.Messages().Show(
        Summary(done, folder) + (stopped ? u"\n" + client::Tr(u"(途中で中止しました)") : u""),
        kCaption,
        com::msg::kOkOnly | (allWritten ? com::msg::kInformation : com::msg::kExclamation));
}

} // namespace qm::viewer
