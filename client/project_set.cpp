/*
 * Reads the code files found under one folder, each into a CProject of its own, and presents their
 * codes as a single run numbered from 1. Analyze does the finding and reading once and notes where
 * each member's codes begin and how many there are; the lookups then turn a set position into a
 * member and a position inside it. The folder and AllComponents must be set before Analyze, which
 * is when they are used. Until it has run, the set is empty and a lookup by position raises an
 * error.
 */
#include "client/project_set.h"

#include <array>

#include "client/file_walk.h"
#include "platform/com/client.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"

namespace qm::client {
namespace {

using com::Args;
using com::CallKind;
using com::Text;
using com::Variant;

constexpr com::TextView kSource = u"CPrjSet";

// The members' own messages (a workbook without macros, a project without
// modules) are not shown one box a file: a set reads them quietly.
class QuietMessages : public com::MessageService {
public:
    int Show(com::TextView, com::TextView, int) override { return com::msg::kOk; }
};

// One instance serves all members and lives until the program ends, so the reference given to a
// CProject cannot outlive it in normal running.
QuietMessages &Quiet() {
    static QuietMessages quiet;
    return quiet;
}

// Positions count from 1; their range is checked later, by At or CodeProject.
int32_t Position(Args &a) {
    return a.Need(0, "varIdx").ToLong();
}

} // namespace

std::span<const com::Member<CProjectSet>> CProjectSet::Members() {
    using M = com::Member<CProjectSet>;
    using S = CProjectSet;
    // FileName stands here twice, told apart by its call kind. The size is written out, so a
    // further entry does not compile until it is raised.
    static const std::array<M, 15> kMembers{{
        {"Analyze", CallKind::Method,
         [](S &s, Args &) -> Variant {
             s.Analyze();
             return {};
         }},
        {"AllComponents", CallKind::PropertyLet,
         [](S &s, Args &a) -> Variant {
             s.SetAllComponents(a.Value().ToBool());
             return {};
         }},
        {"FileName", CallKind::PropertyGet,
         [](S &s, Args &) -> Variant { return Variant(s.FileName()); }},
        {"FileName", CallKind::PropertyLet,
         [](S &s, Args &a) -> Variant {
             s.SetFileName(a.Value().ToText());
             return {};
         }},
        {"FileTitle", CallKind::PropertyGet,
         [](S &s, Args &) -> Variant {
             const size_t slash = s.FileName().rfind(u'/');
             return Variant(slash == Text::npos ? s.FileName() : s.FileName().substr(slash + 1));
         }},
        {"PrjType", CallKind::PropertyGet,
         [](S &, Args &) -> Variant {
             return Variant(static_cast<int32_t>(com::ProjectType::VbGroup));
         }},
        {"CodesCount", CallKind::PropertyGet,
         [](S &s, Args &) -> Variant { return Variant(s.CodesCount()); }},
        {"Codes", CallKind::PropertyGet,
         [](S &s, Args &a) -> Variant { return Variant(s.Codes(Position(a))); }},
        {"CodeProject", CallKind::PropertyGet,
         [](S &s, Args &a) -> Variant { return Variant(s.CodeProject(Position(a))); }},
        {"ProjectsCount", CallKind::PropertyGet,
         [](S &s, Args &) -> Variant { return Variant(s.ProjectsCount()); }},
        {"Projects", CallKind::PropertyGet,
         [](S &s, Args &a) -> Variant { return Variant(s.Projects(Position(a))); }},
        {"ProjectErrorNumber", CallKind::PropertyGet,
         [](S &s, Args &a) -> Variant {
             // A member that was read answers 0 here and empty texts below; a position out of
             // range raises instead.
             const auto &e = s.ProjectError(Position(a));
             return Variant(e ? e->number() : 0);
         }},
        {"ProjectErrorSource", CallKind::PropertyGet,
         [](S &s, Args &a) -> Variant {
             const auto &e = s.ProjectError(Position(a));
             return Variant(e ? e->source() : Text());
         }},
        {"ProjectErrorDescription", CallKind::PropertyGet,
         [](S &s, Args &a) -> Variant {
             const auto &e = s.ProjectError(Position(a));
             return Variant(e ? e->description() : Text());
         }},
        {"IsInit", CallKind::PropertyGet,
         [](S &s, Args &) -> Variant { return Variant(s.analysed_); }},
    }};
    return kMembers;
}

void CProjectSet::SetFileName(com::TextView folder) {
    folder_ = Text(folder);
}

void CProjectSet::Analyze() {
    if (analysed_) return;
    // Raised before anything is changed, so the caller can set another folder and call again.
    if (!sys::FolderExists(folder_)) com::RaiseStd(com::err::kPathNotFound, Text(kSource));
    int32_t next = 1;
    FindCodeFiles({folder_}, true, [&](FoundFile &&f) {
        // A file the walk reports with an error is kept even without a type, so that the error can
        // be shown.
        if (!f.error && f.type == com::ProjectType::None) return;
        Member m;
        // Members of 3, 0 and 2 codes get the first positions 1, 4 and 4: one without codes shares
        // its number with the next.
        m.firstCode = next;
        m.project = com::MakeRef<CProject>(runMode_, Quiet());
        m.error = std::move(f.error);
        if (!m.error) {
            try {
                m.project->SetFileName(f.path);
                m.project->SetAllComponents(allComponents_);
                m.project->SetTypeByContent(f.type);
                // Module entries are relative to the member's own folder while it reads.
                const Text before = sys::CurrentFolder();
                const Text folder = sys::FolderOf(f.path);
                const bool moved = !folder.empty() && sys::SetCurrentFolder(folder);
                // Goes back to the former folder when the block is left, also by an exception. It
                // refers to `before`, which must therefore be declared ahead of it.
                struct Back {
                    const Text &folder;
                    bool moved;
                    ~Back() {
                        if (moved) sys::SetCurrentFolder(folder);
                    }
                } back{before, moved};
                m.project->Analyze();
                m.codes = m.project->CodesCount();
            } catch (const com::Error &e) {
                m.error = e;
                // No codes means no positions in the set, so the members after it are numbered
                // without a gap.
                m.codes = 0;
            }
        }
        if (m.error) {
            // A member that could not be read still answers its file's names.
            m.project = com::MakeRef<CProject>(runMode_, Quiet());
            // The name itself may be what failed above. A second failure is dropped because
            // m.error already holds the first.
            try {
                m.project->SetFileName(f.path);
            } catch (const com::Error &) {
            }
        }
        // Must come before the push, which moves m away.
        next += m.codes;
        members_.push_back(std::move(m));
    });
    analysed_ = true;
}

const CProjectSet::Member &CProjectSet::At(int32_t position) const {
    if (position < 1 || position > ProjectsCount())
        com::RaiseStd(com::err::kSubscript, Text(kSource));
    return members_[static_cast<size_t>(position - 1)];
}

// The end of the last member's range is the total: with first position 4 and 2 codes it is 4 + 2 -
// 1 = 5.
int32_t CProjectSet::CodesCount() const {
    return members_.empty() ? 0 : members_.back().firstCode + members_.back().codes - 1;
}

// Ranges do not overlap and one without codes matches nothing, so position 4 in the 3, 0, 2
// example gives member 3. Positions below 1 or past the end fall through to the error.
int32_t CProjectSet::CodeProject(int32_t position) const {
    for (size_t i = 0; i < members_.size(); ++i)
        if (position >= members_[i].firstCode &&
            position < members_[i].firstCode + members_[i].codes)
            return static_cast<int32_t>(i + 1);
    com::RaiseStd(com::err::kSubscript, Text(kSource));
}

// Position 5 in that example lies in member 3, which starts at 4, and becomes its own code 5 - 4 +
// 1 = 2.
com::Ref<com::Object> CProjectSet::Codes(int32_t position) const {
    const Member &m = At(CodeProject(position));
    return m.project->Codes(Variant(position - m.firstCode + 1));
}

com::Ref<com::Object> CProjectSet::Projects(int32_t position) const {
    return At(position).project;
}

const std::optional<com::Error> &CProjectSet::ProjectError(int32_t position) const {
    return At(position).error;
}

} // namespace qm::client
