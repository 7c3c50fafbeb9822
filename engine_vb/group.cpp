/*
 * Reads a project group file, analyses the projects it names one after another and joins their
 * code modules into one flat list. Analyze must run first: it has ReadGroup fill members_ and
 * codes_, which the indexed members then read by 1-based position. A project that raises a
 * com::Error keeps its place with that error beside it, so the rest of the group can still be
 * read.
 */
#include "engine_vb/group.h"

#include "engine_common/path_helpers.h"
#include "platform/com/file_members.h"
#include "platform/com/fold.h"
#include "platform/system/full_path.h"
#include "platform/system/lines.h"
#include "platform/system/path_title.h"

namespace qm::vb {

using com::Args;
using com::CallKind;
using com::Variant;
using engine::ErrorSource;

namespace {

constexpr TextView kTag = u"CVBGrp";
constexpr TextView kNotAGroupText = u"VBGROUP で始まるプロジェクトグループファイルではありません。";

int32_t Position(Args &args) {
    return args.Need(0, "varIdx").ToLong();
}

// Member entries are relative to the group's folder, and each member's module
// entries to its own folder: the current folder is moved for the read and put back.
class FolderScope {
public:
    // old_ is taken before the move. With an empty folder or a failed move, moved_ stays false and
    // the destructor leaves the current folder alone.
    explicit FolderScope(TextView folder) : old_(sys::CurrentFolder()) {
        moved_ = !folder.empty() && sys::SetCurrentFolder(folder);
    }
    ~FolderScope() {
        if (moved_) sys::SetCurrentFolder(old_);
    }
    FolderScope(const FolderScope &) = delete;
    FolderScope &operator=(const FolderScope &) = delete;

private:
    Text old_;
    bool moved_ = false;
};

} // namespace

std::span<const com::Member<CVBGroup>> CVBGroup::Members() {
    using G = CVBGroup;
    // Static because the returned span only points at the table, which has to outlive the call.
    static const com::Member<G> table[] = {
        {"Analyze", CallKind::Method,
         [](G &self, Args &) {
             self.Analyze();
             return Variant();
         }},
        com::FileMembers<G>::kNameLet,
        com::FileMembers<G>::kNameGet,
        com::FileMembers<G>::kPath,
        com::FileMembers<G>::kTitle,
        {"ProjectsCount", CallKind::PropertyGet,
         [](G &self, Args &) { return Variant(self.ProjectsCount()); }},
        {"Projects", CallKind::PropertyGet,
         [](G &self, Args &args) { return Variant(self.Projects(Position(args))); }},
        {"ProjectErrorNumber", CallKind::PropertyGet,
         [](G &self, Args &args) {
             const auto &e = self.ProjectError(Position(args));
             return Variant(e ? e->number() : 0);
         }},
        {"ProjectErrorSource", CallKind::PropertyGet,
         [](G &self, Args &args) {
             const auto &e = self.ProjectError(Position(args));
             return Variant(e ? Text(e->source()) : Text());
         }},
        {"ProjectErrorDescription", CallKind::PropertyGet,
         [](G &self, Args &args) {
             const auto &e = self.ProjectError(Position(args));
             return Variant(e ? Text(e->description()) : Text());
         }},
        // The member's error raised again as it was kept, its fault with it (the three
        // properties above give only its words); nothing for a member that was read.
        {"RaiseProjectError", CallKind::Method,
         [](G &self, Args &args) {
             // A copy is thrown, so the kept error stays and can be raised again.
             if (const auto &e = self.ProjectError(Position(args))) throw *e;
             return Variant();
         }},
        {"CodesCount", CallKind::PropertyGet,
         [](G &self, Args &) { return Variant(self.CodesCount()); }},
        {"Codes", CallKind::PropertyGet,
         [](G &self, Args &args) { return Variant(self.Codes(Position(args))); }},
        {"CodeProject", CallKind::PropertyGet,
         [](G &self, Args &args) { return Variant(self.CodeProject(Position(args))); }},
    };
    return table;
}

void CVBGroup::Analyze() {
    RequireFile();
    if (analysed_) return;
    ReadGroup();
    // Set only once ReadGroup has returned: after an error such as a wrong heading, the next
    // Analyze reads the file again.
    analysed_ = true;
}

void CVBGroup::ReadGroup() {
    const std::vector<Text> lines = sys::ReadTextLines(FileName(), ErrorSource(kTag, "ReadGroup"),
                                                       engine::kMaxProjectFileBytes);
    size_t first = 0;
    while (first < lines.size() && sys::TrimBlanks(lines[first]).empty())
        ++first;
    // A file that is empty or all blank lines gives an empty heading, which fails the test below
    // like any other wrong one.
    const TextView head = first < lines.size() ? sys::TrimBlanks(lines[first]) : TextView();
    if (!com::EqualsLower(head.substr(0, 7), "vbgroup"))
        com::Raise(engine::kErrFileFormat, ErrorSource(kTag, "Analyze"), Text(kNotAGroupText));

    // Worked out before any FolderScope moves the current folder, since a relative file name
    // depends on it.
    const Text groupFolder = sys::FolderOf(sys::FullPathName(FileName()));
    for (size_t i = first + 1; i < lines.size(); ++i) {
        const TextView l = lines[i];
        const size_t eq = l.find(u'=');
        if (eq == TextView::npos) continue;
        const TextView key = l.substr(0, eq);
        if (!com::EqualsLower(key, "project") && !com::EqualsLower(key, "startupproject")) continue;
        // Made outside the try block, so that a member that fails still has a project object to
        // hand out.
        Member m{com::MakeRef<CVBProject>(), std::nullopt};
        m.project->UseStore(store_);
        try {
            Text path;
            {
                const FolderScope inGroup(groupFolder);
                // Only the first equals sign splits the line; a later one stays part of the path.
                path = m.project->strGetFullPathName(l.substr(eq + 1));
            }
            m.project->SetFileName(path);
            // When Analyze throws, this scope ends before the handler runs, so the next member
            // starts from the original folder.
            const FolderScope inProject(sys::FolderOf(path));
            m.project->Analyze();
        } catch (const com::Error &e) {
            m.error = e;
        }
        members_.push_back(std::move(m));
        const int32_t p = static_cast<int32_t>(members_.size());
        // Projects with 2 and 3 modules give the pairs 1,1 1,2 2,1 2,2 2,3, so Codes(4) is the
        // second module of project 2.
        for (int32_t c = 1; c <= members_.back().project->CodesCount(); ++c)
            codes_.push_back({p, c});
    }
}

const CVBGroup::Member &CVBGroup::At(int32_t position, const char *routine) const {
    // Tested before the cast, which would turn a zero or negative position into a huge index.
    if (position < 1 || position > ProjectsCount())
        com::RaiseStd(com::err::kSubscript, ErrorSource(kTag, routine));
    return members_[static_cast<size_t>(position - 1)];
}

const CVBGroup::CodeRef &CVBGroup::CodeAt(int32_t position, const char *routine) const {
    if (position < 1 || position > CodesCount())
        com::RaiseStd(com::err::kSubscript, ErrorSource(kTag, routine));
    return codes_[static_cast<size_t>(position - 1)];
}

com::Ref<CVBProject> CVBGroup::Projects(int32_t position) const {
    return At(position, "Projects").project;
}

const std::optional<com::Error> &CVBGroup::ProjectError(int32_t position) const {
    return At(position, "ProjectError").error;
}

com::Ref<engine::ModuleAnalyzer> CVBGroup::Codes(int32_t position) const {
    const CodeRef &r = CodeAt(position, "Codes");
    // The project number needs no test here: ReadGroup stores a pair only after adding its member.
    // The code number is 1-based within that project and goes to the project's own lookup.
    return members_[static_cast<size_t>(r.project - 1)].project->Codes(Variant(r.code));
}

int32_t CVBGroup::CodeProject(int32_t position) const {
    return CodeAt(position, "CodeProject").project;
}

} // namespace qm::vb
