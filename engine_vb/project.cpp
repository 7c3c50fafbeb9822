/*
 * Turns a project file into lists of module analyzers that clients reach by name through a member
 * table. Analyze reads the file once, and ReadProject sends each module line to the Add method of
 * its kind, the same methods a client can call directly. They all end in Add, which makes the full
 * path and enters the analyzer in its kind's list and in codes_ together, so the counts of the
 * kinds add up to the count of codes. A store for the cuts is handed to each analyzer as it is
 * added, so a shared one must be set before the read.
 */
#include "engine_vb/project.h"

#include <algorithm>
#include <climits>

#include "engine_common/path_helpers.h"
#include "platform/com/error.h"
#include "platform/com/file_members.h"
#include "platform/com/fold.h"
#include "platform/system/full_path.h"
#include "platform/system/lines.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"

namespace qm::vb {

using com::Args;
using com::CallKind;
using com::Variant;
using engine::ErrorSource;

namespace {

constexpr TextView kTag = u"CVBPrj";

} // namespace

std::span<const com::Member<CVBProject>> CVBProject::Members() {
    using P = CVBProject;
    // Static because the span returned below only points at the table. HeldTextBound stands in it
    // twice, and only the call kind tells the read from the assignment.
    static const com::Member<P> table[] = {
        {"AddForm", CallKind::Method,
         [](P &self, Args &args) {
             self.AddForm(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"strGetFullPathName", CallKind::Method,
         [](P &self, Args &args) {
             return Variant(self.strGetFullPathName(args.Need(0, "strFName").ToText()));
         }},
        {"AddModule", CallKind::Method,
         [](P &self, Args &args) {
             self.AddModule(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"AddClass", CallKind::Method,
         [](P &self, Args &args) {
             self.AddClass(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"Analyze", CallKind::Method,
         [](P &self, Args &) {
             self.Analyze();
             return Variant();
         }},
        {"ClassesCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.ClassesCount()); }},
        com::FileMembers<P>::kNameLet,
        com::FileMembers<P>::kNameGet,
        com::FileMembers<P>::kPath,
        com::FileMembers<P>::kTitle,
        {"Forms", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.Forms(args.Need(0, "varFrmIdx"))); }},
        {"FormsCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.FormsCount()); }},
        {"Modules", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.Modules(args.Need(0, "varMdlIdx"))); }},
        {"Classes", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.Classes(args.Need(0, "varClsIdx"))); }},
        {"Codes", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.Codes(args.Need(0, "varCodeIdx"))); }},
        {"CodesCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.CodesCount()); }},
        {"CodeTitles", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.CodeTitles()); }},
        {"ModulesCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.ModulesCount()); }},
        // The module kinds of VB5 and VB6, after the original members.
        {"AddUserControl", CallKind::Method,
         [](P &self, Args &args) {
             self.AddUserControl(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"AddPropertyPage", CallKind::Method,
         [](P &self, Args &args) {
             self.AddPropertyPage(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"AddUserDocument", CallKind::Method,
         [](P &self, Args &args) {
             self.AddUserDocument(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"AddDesigner", CallKind::Method,
         [](P &self, Args &args) {
             self.AddDesigner(args.Need(0, "strFName").ToText());
             return Variant();
         }},
        {"UserControls", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.UserControls(args.Need(0, "varIdx"))); }},
        {"PropertyPages", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.PropertyPages(args.Need(0, "varIdx"))); }},
        {"UserDocuments", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.UserDocuments(args.Need(0, "varIdx"))); }},
        {"Designers", CallKind::PropertyGet,
         [](P &self, Args &args) { return Variant(self.Designers(args.Need(0, "varIdx"))); }},
        {"UserControlsCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.UserControlsCount()); }},
        {"PropertyPagesCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.PropertyPagesCount()); }},
        {"UserDocumentsCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.UserDocumentsCount()); }},
        {"DesignersCount", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.DesignersCount()); }},
        {"HeldTextBound", CallKind::PropertyGet,
         [](P &self, Args &) { return Variant(self.HeldTextBound()); }},
        {"HeldTextBound", CallKind::PropertyLet,
         [](P &self, Args &args) {
             // The assigned value comes through Value() and not as a numbered argument;
             // SetHeldTextBound checks its range after the conversion.
             self.SetHeldTextBound(args.Value().ToLong());
             return Variant();
         }},
    };
    return table;
}

// Passes no SeenFile, since a client asking for a path has no analyzer to hand the findings to.
Text CVBProject::strGetFullPathName(TextView fileName) const {
    return FullPath(fileName, nullptr);
}

// While ReadProject runs, reading_ is set and paths are made from the current folder it read once;
// at other times each call goes to sys::FullPathName. Only the first route is given `seen`, so
// after a direct AddForm it stays as the caller made it.
Text CVBProject::FullPath(TextView fileName, sys::SeenFile *seen) const {
    const TextView trimmed = sys::TrimBlanks(fileName);
    // GetFullPathNameA fails on the empty text and the trimmed text is answered;
    // the join with the current folder must not turn it into that folder.
    if (trimmed.empty()) return Text();
    return reading_ ? reading_->Make(trimmed, seen) : sys::FullPathName(trimmed);
}

// The step runs on the new analyzer while both lists are being extended. An error from SetFileName
// skips UseStore and, during a read, ends ReadProject too, so the lines after a refused name are
// not added.
template <class T> void CVBProject::Add(engine::SlotList<T> &list, TextView fileName) {
    // A refused file name leaves the analyzer without one and the code slot empty.
    // What the full-path step found of the module is the first Analyze's to go on.
    engine::AddToLists(list, codes_, [&](T &a) {
        sys::SeenFile seen;
        const Text full = FullPath(fileName, &seen);
        a.SetFileName(full, seen);
        a.UseStore(store_);
    });
}

// The store counts in size_t but the property is a 32-bit Long, so the minimum is taken before the
// cast: a bound of 3221225472 is answered as 2147483647 and not as a negative number.
int32_t CVBProject::HeldTextBound() const noexcept {
    return static_cast<int32_t>(std::min<size_t>(store_->Bound(), INT32_MAX));
}

void CVBProject::SetHeldTextBound(int32_t bytes) {
    // Must come before the cast, which would turn -1 into the largest size_t and so lift the bound
    // altogether. When the store is a group's, the new bound holds for every project that shares
    // it.
    if (bytes <= 0) com::RaiseStd(com::err::kInvalidProperty, ErrorSource(kTag, "HeldTextBound"));
    store_->SetBound(static_cast<size_t>(bytes));
}

void CVBProject::AddForm(TextView fileName) {
    Add(forms_, fileName);
}
void CVBProject::AddModule(TextView fileName) {
    Add(modules_, fileName);
}
void CVBProject::AddClass(TextView fileName) {
    Add(classes_, fileName);
}
void CVBProject::AddUserControl(TextView fileName) {
    Add(userControls_, fileName);
}
void CVBProject::AddPropertyPage(TextView fileName) {
    Add(propertyPages_, fileName);
}
void CVBProject::AddUserDocument(TextView fileName) {
    Add(userDocuments_, fileName);
}
void CVBProject::AddDesigner(TextView fileName) {
    Add(designers_, fileName);
}

void CVBProject::Analyze() {
    RequireFile();
    // The flag is set only after a complete read, so a read that raised is tried again by the next
    // call, while a repeat after success adds nothing twice.
    if (analysed_) return;
    ReadProject();
    analysed_ = true;
}

namespace {
// The project-file keys that add a module, compared in lower case.
struct ModuleKey {
    // Must be written in lower case here: only the key from the file is folded before the two are
    // compared.
    std::u16string_view lowerKey;
    void (CVBProject::*add)(TextView);
};
constexpr ModuleKey kModuleKeys[] = {
    {u"form", &CVBProject::AddForm},
    {u"module", &CVBProject::AddModule},
    {u"class", &CVBProject::AddClass},
    {u"usercontrol", &CVBProject::AddUserControl},
    {u"propertypage", &CVBProject::AddPropertyPage},
    {u"userdocument", &CVBProject::AddUserDocument},
    {u"designer", &CVBProject::AddDesigner},
};
} // namespace

// Three forms of line count: a known key with a value, a known key alone, and a bare file name.
// Other lines are passed over without an error. Modules are added in line order, which fixes their
// positions in the lists.
void CVBProject::ReadProject() {
    // Read whole and closed at once, so a line that stops the read keeps no file open.
    const std::vector<Text> lines = sys::ReadTextLines(FileName(), ErrorSource(kTag, "ReadProject"),
                                                       engine::kMaxProjectFileBytes);
    // Nothing changes the current folder while the lines are read: it is read once.
    sys::FullPaths paths(sys::CurrentFolder(), lines.size());
    // Lets FullPath, reached through the Add methods, use the local object without passing it
    // along.
    reading_ = &paths;
    // Clears reading_ on every way out, an error included, because it would otherwise point at a
    // local that is gone. `done` is declared after `paths` and so is destroyed before it.
    struct Done {
        sys::FullPaths *&paths;
        ~Done() { paths = nullptr; }
    } done{reading_};
    for (const Text &line : lines) {
        const TextView l = line;
        const size_t eq = l.find(u'=');
        // The key is not trimmed: "Form =A.frm" gives "form " with a blank, matches no row and is
        // then skipped for its "=".
        const TextView key = eq == TextView::npos ? l : l.substr(0, eq);
        const Text lowerKey = com::LowerAscii(key);
        void (CVBProject::*add)(TextView) = nullptr;
        for (const ModuleKey &k : kModuleKeys)
            if (lowerKey == k.lowerKey) add = k.add;
        if (add) {
            // After the first ";" if any, else after the first "=" (the whole
            // line when it has none), untrimmed: the full-path step trims.
            const size_t semi = l.find(u';');
            // "Module=Main; Main.bas" gives " Main.bas", "Form=A.frm" gives "A.frm", and the line
            // "Form" alone gives "Form" as the file name.
            const TextView value = semi != TextView::npos ? l.substr(semi + 1)
                                   : eq != TextView::npos ? l.substr(eq + 1)
                                                          : l;
            (this->*add)(value);
            continue;
        }
        // Without this a setting such as "Startup=Main.frm" would pass the extension test below
        // and be added as a form under the whole line.
        if (eq != TextView::npos) continue;
        // A bare file name as Visual Basic 2.0 wrote them; the extension starts
        // after the first ".", so a "." in a folder name hides the real one.
        const size_t dot = l.find(u'.');
        // "MAIN.FRM" gives "frm", but "C:\V1.0\MAIN.FRM" gives "0\main.frm" and is passed over. A
        // line without a "." is compared whole, so "bas" alone is added as a module.
        const Text ext = com::LowerAscii(dot == TextView::npos ? l : l.substr(dot + 1));
        if (ext == u"frm")
            AddForm(l);
        else if (ext == u"bas")
            AddModule(l);
        else if (ext == u"cls")
            AddClass(l);
    }
}

com::Ref<CVBForm> CVBProject::Forms(const Variant &index) {
    return engine::LookupKind(forms_, index, ErrorSource(kTag, "Forms"));
}
com::Ref<CVBModule> CVBProject::Modules(const Variant &index) {
    return engine::LookupKind(modules_, index, ErrorSource(kTag, "Modules"));
}
com::Ref<CVBClass> CVBProject::Classes(const Variant &index) {
    return engine::LookupKind(classes_, index, ErrorSource(kTag, "Classes"));
}
com::Ref<CVBUserControl> CVBProject::UserControls(const Variant &index) {
    return engine::LookupKind(userControls_, index, ErrorSource(kTag, "UserControls"));
}
com::Ref<CVBPropertyPage> CVBProject::PropertyPages(const Variant &index) {
    return engine::LookupKind(propertyPages_, index, ErrorSource(kTag, "PropertyPages"));
}
com::Ref<CVBUserDocument> CVBProject::UserDocuments(const Variant &index) {
    return engine::LookupKind(userDocuments_, index, ErrorSource(kTag, "UserDocuments"));
}
com::Ref<CVBDesigner> CVBProject::Designers(const Variant &index) {
    return engine::LookupKind(designers_, index, ErrorSource(kTag, "Designers"));
}
// Positions here run over all kinds in the order of adding: after a form, a module and a second
// form, that last one is Forms(2) and Codes(3).
com::Ref<engine::ModuleAnalyzer> CVBProject::Codes(const Variant &index) {
    return engine::LookupCode(codes_, index, ErrorSource(kTag, "Codes"));
}

Variant::Array CVBProject::CodeTitles() const {
    Variant::Array titles;
    titles.reserve(static_cast<size_t>(codes_.Count()));
    // Starts at 1 because position 0 holds no code, so the title of position i lands in element i
    // - 1 of the array.
    for (int32_t i = 1; i <= codes_.Count(); ++i) {
        const com::Ref<engine::ModuleAnalyzer> &code = codes_.At(static_cast<size_t>(i));
        // A slot without a code still takes an element; leaving it out would shift the titles
        // after it away from their positions.
        const Text title = code ? code->FileTitle() : Text();
        titles.emplace_back(title);
    }
    return titles;
}

} // namespace qm::vb
