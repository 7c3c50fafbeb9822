// The project index: a small project's every reference written out by hand, and
// updates of single modules, which must always give what a fresh build gives.
#include <gtest/gtest.h>

#include <random>

#include "engine_common/xref/listing.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace xreftest;
using qm::com::FromUtf8;
using qm::xref::IndexOptions;
using qm::xref::Usage;

const char *const kForm = "VERSION 5.00\n"
                          "Begin VB.Form frmOrder\n"
                          "   Begin VB.TextBox txtQty\n"
                          "   End\n"
                          "   Begin VB.CommandButton cmdAdd\n"
                          "   End\n"
                          "End\n"
                          "Attribute VB_Name = \"frmOrder\"\n"
                          "Option Explicit\n"
                          "Private mOrder As COrder\n"
                          "\n"
                          "Private Sub Form_Load()\n"
                          "    Set mOrder = New COrder\n"
                          "    Orders.Reset\n"
                          "End Sub\n"
                          "\n"
                          "Private Sub cmdAdd_Click()\n"
                          "    mOrder.Quantity = Val(txtQty.Text)\n"
                          "    If mOrder.Quantity > MAX_QTY Then ShowError \"too many\"\n"
                          "    Orders.Add mOrder\n"
                          "End Sub\n"
                          "\n"
                          "Private Sub ShowError(ByVal strText As String)\n"
                          "    MsgBox strText\n"
                          "End Sub";

// UpdatesGiveWhatAFreshBuildGives edits this text by searching for "Debug.Print strText", "Private
// Sub Log" and "Public Sub Reset". If one of them is reworded, find returns npos and replace
// throws.
const char *const kOrders = "Attribute VB_Name = \"Orders\"\n"
                            "Option Explicit\n"
                            "Public Const MAX_QTY = 99\n"
                            "Private mItems As Collection\n"
                            "\n"
                            "Public Sub Reset()\n"
                            "    Set mItems = New Collection\n"
                            "End Sub\n"
                            "\n"
                            "Public Sub Add(ByVal objOrder As COrder)\n"
                            "    mItems.Add objOrder\n"
                            "    Log \"added \" & objOrder.Quantity\n"
                            "End Sub\n"
                            "\n"
                            "Private Sub Log(strText)\n"
                            "    Debug.Print strText\n"
                            "End Sub";

// Get and Let share the name Quantity, which makes this the sample for references that belong to a
// property as a whole.
const char *const kOrder = "VERSION 1.0 CLASS\n"
                           "BEGIN\n"
                           "  MultiUse = -1  'True\n"
                           "END\n"
                           "Attribute VB_Name = \"COrder\"\n"
                           "Option Explicit\n"
                           "Private mlngQty As Long\n"
                           "\n"
                           "Public Property Get Quantity() As Long\n"
                           "    Quantity = mlngQty\n"
                           "End Property\n"
                           "\n"
                           "Public Property Let Quantity(ByVal lngValue As Long)\n"
                           "    mlngQty = lngValue\n"
                           "End Property";

std::vector<ModuleSource> OrderProject() {
    // The order gives the module numbers the tests use directly: 0 is frmOrder, 1 is Orders, 2 is
    // COrder.
    return {Frm("frmOrder", kForm), Std("Orders", kOrders), Cls("COrder", kOrder)};
}

TEST(ProjectIndex, EveryReferenceOfASmallProject) {
    // Each entry gives place, name, target with its kind, the procedure it stands in and how it is
    // used. Names the project does not declare, such as Val, MsgBox and Collection, have no entry.
    // The Add in mItems.Add has none either, so it is not taken for Orders.Add. At COrder 10:5
    // Quantity is the Get's own return value, hence "self write" and not a call.
    const std::vector<std::string> expected = {
        "frmOrder:10:19 COrder -> COrder module in (General) type",
        "frmOrder:13:9 mOrder -> frmOrder.mOrder variable in Form_Load write set",
        "frmOrder:13:22 COrder -> COrder module in Form_Load type",
        "frmOrder:14:5 Orders -> Orders module in Form_Load",
        "frmOrder:14:12 Reset -> Orders.Reset procedure in Form_Load call",
        "frmOrder:18:5 mOrder -> frmOrder.mOrder variable in cmdAdd_Click",
        "frmOrder:18:12 Quantity -> COrder.Quantity procedure in cmdAdd_Click call write",
        "frmOrder:18:27 txtQty -> frmOrder.txtQty control in cmdAdd_Click",
        "frmOrder:19:8 mOrder -> frmOrder.mOrder variable in cmdAdd_Click",
        "frmOrder:19:15 Quantity -> COrder.Quantity procedure in cmdAdd_Click call",
        "frmOrder:19:26 MAX_QTY -> Orders.MAX_QTY constant in cmdAdd_Click",
        "frmOrder:19:39 ShowError -> frmOrder.ShowError procedure in cmdAdd_Click call",
        "frmOrder:20:5 Orders -> Orders module in cmdAdd_Click",
        "frmOrder:20:12 Add -> Orders.Add procedure in cmdAdd_Click call",
        "frmOrder:20:16 mOrder -> frmOrder.mOrder variable in cmdAdd_Click",
        "frmOrder:24:12 strText -> frmOrder.ShowError.strText parameter in ShowError",
        "Orders:7:9 mItems -> Orders.mItems variable in Reset write set",
        "Orders:10:34 COrder -> COrder module in Add type",
        "Orders:11:5 mItems -> Orders.mItems variable in Add",
        "Orders:11:16 objOrder -> Orders.Add.objOrder parameter in Add",
        "Orders:12:5 Log -> Orders.Log procedure in Add call",
        "Orders:12:20 objOrder -> Orders.Add.objOrder parameter in Add",
        "Orders:12:29 Quantity -> COrder.Quantity procedure in Add call",
        "Orders:16:17 strText -> Orders.Log.strText parameter in Log",
        "COrder:10:5 Quantity -> COrder.Quantity procedure in Quantity self write",
        "COrder:10:16 mlngQty -> COrder.mlngQty variable in Quantity",
        "COrder:14:5 mlngQty -> COrder.mlngQty variable in Quantity write",
        "COrder:14:15 lngValue -> COrder.Quantity.lngValue parameter in Quantity",
    };
    EXPECT_EQ(Refs(Build(OrderProject())), expected);
}

TEST(ProjectIndex, UsagesOfAPropertyFromAnyOfItsProcedures) {
    const Index index = Build(OrderProject());
    const std::vector<SymbolId> procs = index.FindProcedures(u"COrder.Quantity");
    ASSERT_EQ(procs.size(), 2u);
    // Asked with the second procedure, to show that either one leads to the full pair, listed in
    // the same order.
    EXPECT_EQ(index.PropertyProcedures(procs[1]), procs);
    // The first procedure stands for the whole property, and references store that one as their
    // target.
    EXPECT_EQ(index.Canonical(procs[1]), procs[0]);
    auto places = [&](SymbolId s) {
        std::vector<std::string> out;
        for (const Usage &u : index.Usages(s))
            out.push_back(qm::com::ToUtf8(index.ModuleName(u.module)) + ":" +
                          std::to_string(u.ref.line) + ":" + std::to_string(u.ref.col));
        return out;
    };
    // Holds the write at 18:12, which is the Let's, together with the reads, which are the Get's,
    // and the assignment inside the Get itself. Both procedures must give this same list.
    const std::vector<std::string> expected = {"frmOrder:18:12", "frmOrder:19:15", "Orders:12:29",
                                               "COrder:10:5"};
    EXPECT_EQ(places(procs[0]), expected);
    EXPECT_EQ(places(procs[1]), expected);
    EXPECT_EQ(places(Sym(index, "Orders")),
              (std::vector<std::string>{"frmOrder:14:5", "frmOrder:20:5"}));
    // The declaration of the parameter in the line before is not a usage, so one place remains.
    EXPECT_EQ(places(Sym(index, "Orders.Log.strText")), std::vector<std::string>{"Orders:16:17"});
}

TEST(ProjectIndex, UsagesOfPrivateNamesStayInsideButAPrivateTypesFieldsDoNot) {
    // T is private to A, but V is public and of that type, so B can reach the field F through V.
    // mHidden has no such way out, and the same word in B means something else.
    const Index index = Build({Std("A", "Private Type T\n"
                                        "    F As Long\n"
                                        "End Type\n"
                                        "Public V As T\n"
                                        "Private mHidden As Long\n"
                                        "Sub Own()\n"
                                        "    V.F = mHidden\n"
                                        "End Sub"),
                               Std("B", "Sub Go()\n"
                                        "    A.V.F = 1\n"
                                        "    mHidden = 2\n"
                                        "End Sub")});
    auto lines = [&](std::string_view name) {
        std::vector<std::string> out;
        for (const Usage &u : index.Usages(Sym(index, name)))
            out.push_back(qm::xref::ReferenceLine(index, u.module, u.ref));
        return out;
    };
    // Looking for usages in A alone, because T is private, would lose the one in B.
    EXPECT_EQ(lines("A.T.F"), (std::vector<std::string>{"A:7:7 F -> A.T.F field in Own write",
                                                        "B:2:9 F -> A.T.F field in Go write"}));
    // The mHidden in the third line of B has no entry here, though it is spelled the same.
    EXPECT_EQ(lines("A.mHidden"),
              std::vector<std::string>{"A:7:11 mHidden -> A.mHidden variable in Own"});
}

TEST(ProjectIndex, LookupsByNameAndPlace) {
    const Index index = Build(OrderProject());
    // Module names match in any case, and the result is the module's number.
    EXPECT_EQ(index.FindModule(u"orders"), 1u);
    EXPECT_EQ(index.FindModule(u"Nothing"), std::nullopt);
    EXPECT_EQ(index.FindProcedures(u"Add").size(), 1u);
    // A qualified name is looked up in that module only: frmOrder calls Add but does not declare
    // it, and the search does not move on to Orders.
    EXPECT_EQ(index.FindProcedures(u"frmOrder.Add").size(), 0u);
    EXPECT_EQ(index.FindProcedures(u"Missing.Add").size(), 0u);
    EXPECT_EQ(index.FindSymbols(u"STRTEXT").size(), 2u); // two parameters
    // On a reference: its target; on a declaration: the symbol; elsewhere: nothing.
    EXPECT_EQ(index.SymbolAt(0, 14, 13), Sym(index, "Orders.Reset"));
    EXPECT_EQ(index.SymbolAt(0, 14, 5), Sym(index, "Orders"));
    EXPECT_EQ(index.SymbolAt(1, 6, 12), Sym(index, "Orders.Reset"));
    // In that line Orders covers columns 5 to 10 and Reset begins at 12, so column 11 is the dot
    // and belongs to neither.
    EXPECT_EQ(index.SymbolAt(0, 14, 11), std::nullopt);
    // A control is declared in the form's header, so that place counts as a declaration too.
    EXPECT_EQ(index.SymbolAt(0, 3, 21), Sym(index, "frmOrder.txtQty"));
    EXPECT_EQ(index.Spelling(Sym(index, "frmOrder.txtQty")), u"txtQty");
}

// Keeps the sources beside an index so that every update can be held to a fresh build.
class Mirror {
public:
    // sources_ takes a copy first, and only then is the list moved into the index. The index runs
    // with the option at 1; ThreadsGiveTheSameIndex compares 1 with 4.
    explicit Mirror(std::vector<ModuleSource> modules, Host host = Host::VbProject)
        : sources_(modules), index_(host, IndexOptions{1}) {
        index_.Build(std::move(modules));
    }
    // Copies before it moves: the other way round, sources_ would keep an emptied module and the
    // fresh build would be made from the wrong text.
    void Replace(uint32_t m, ModuleSource s) {
        sources_[m] = s;
        index_.ReplaceModule(m, std::move(s));
    }
    void Add(ModuleSource s) {
        sources_.push_back(s);
        // A new module must get the next free number, the same position it has in sources_.
        EXPECT_EQ(index_.AddModule(std::move(s)), sources_.size() - 1);
    }
    void Remove(uint32_t m) {
        // Later modules move down by one in the vector, and RemoveModule has to renumber in the
        // same way or the two lists stop matching.
        sources_.erase(sources_.begin() + m);
        index_.RemoveModule(m);
    }
    // Checks in three ways: all references against a new build, the usages of each symbol against
    // that build, and those usages against a plain scan. An ASSERT that fails leaves only this
    // function, so a caller that loops must look at HasFatalFailure.
    void ExpectAsBuilt(const std::string &step) const {
        Index fresh(index_.host(), IndexOptions{1});
        fresh.Build(sources_);
        ASSERT_EQ(Refs(index_), Refs(fresh)) << step;
        for (uint32_t m = 0; m < fresh.ModuleCount(); ++m) {
            const std::span<const qm::xref::Symbol> symbols = fresh.Symbols(m);
            for (uint32_t i = 0; i < symbols.size(); ++i) {
                const SymbolId id{m, i};
                ASSERT_EQ(UsageLines(index_, id), UsageLines(fresh, id)) << step;
                // The updated and the fresh index run the same search code, so an error in that
                // search could agree with itself. The scan shares none of it.
                ASSERT_EQ(UsageLines(index_, id), EveryReferenceTo(index_, id)) << step;
            }
        }
    }
    const Index &index() const { return index_; }
    const std::vector<ModuleSource> &sources() const { return sources_; }

private:
    // Usages looks only where a symbol can be named; this looks everywhere.
    static std::vector<std::string> EveryReferenceTo(const Index &index, SymbolId id) {
        // Compares with the canonical id because references to a property store its first
        // procedure; asking for the second one directly would find nothing. Results run module by
        // module, so Usages has to keep that order to be equal.
        std::vector<std::string> out;
        for (uint32_t m = 0; m < index.ModuleCount(); ++m)
            for (const qm::xref::Reference &r : index.References(m))
                if (r.target == index.Canonical(id))
                    out.push_back(qm::xref::ReferenceLine(index, m, r));
        return out;
    }
    static std::vector<std::string> UsageLines(const Index &index, SymbolId id) {
        std::vector<std::string> out;
        for (const Usage &u : index.Usages(id))
            out.push_back(qm::xref::ReferenceLine(index, u.module, u.ref));
        return out;
    }

    // Position m here is module number m in index_. Each change has to be made to both.
    std::vector<ModuleSource> sources_;
    Index index_;
};

TEST(ProjectIndex, UpdatesGiveWhatAFreshBuildGives) {
    Mirror p(OrderProject());
    p.ExpectAsBuilt("built");

    // A change inside a body (a new local too): the module alone is resolved again.
    std::string body = kOrders;
    // 19 is the length of "Debug.Print strText". The new local n exists only inside Log, so
    // nothing changes for other modules.
    body.replace(body.find("Debug.Print strText"), 19, "Dim n: Debug.Print strText & n");
    p.Replace(1, Std("Orders", body));
    // Shows that the change was taken as local: if the other modules had been resolved again too,
    // the result would be the same but the count would be 3.
    EXPECT_EQ(p.index().LastResolvedCount(), 1u);
    p.ExpectAsBuilt("body changed");
    p.Replace(1, Std("Orders", std::string(kOrders) + "\nPrivate Sub Extra()\n    Log 1\nEnd Sub"));
    p.ExpectAsBuilt("private procedure added");

    // A new public procedure another module's own one hides, and one that now takes a name.
    p.Replace(1, Std("Orders", std::string(kOrders) + "\nPublic Sub ShowError(x)\nEnd Sub\n"
                                                      "Public Sub Val(x)\nEnd Sub"));
    // The form's ShowError still means its own procedure, while its Val, which had no target so
    // far, now finds one in Orders. The form's text is unchanged, so the index has to notice this
    // from the change in Orders alone.
    p.ExpectAsBuilt("public procedures added");

    // Renamed, turned private, the module renamed, its type changed.
    std::string renamed = kOrders;
    // Replaces the declaration only. The call to Log in Add keeps the old name and loses its
    // target.
    renamed.replace(renamed.find("Private Sub Log"), 15, "Private Sub Trace");
    p.Replace(1, Std("Orders", renamed));
    p.ExpectAsBuilt("procedure renamed");
    std::string hidden = kOrders;
    // 10 is the length of "Public Sub", so the name Reset stays. The form's call to Orders.Reset
    // must then no longer reach it. Like the step before, this starts from kOrders and so takes
    // back the earlier rename.
    hidden.replace(hidden.find("Public Sub Reset"), 10, "Private Sub");
    p.Replace(1, Std("Orders", hidden));
    p.ExpectAsBuilt("procedure made private");
    // The same text under another module name, so no declaration differs; only names qualified
    // with Orders are affected.
    p.Replace(1, Std("Orders2", kOrders));
    p.ExpectAsBuilt("module renamed");
    p.Replace(1, Std("Orders", kOrders));
    // The same text again, this time with another module type. The form and Orders both use COrder
    // as a type, so their references depend on what kind of module it is.
    p.Replace(2, Std("COrder", kOrder));
    p.ExpectAsBuilt("class made a standard module");
    // Back to a class, so that the steps below start from the ordinary project.
    p.Replace(2, Cls("COrder", kOrder));

    // A module that declares the constant again, after and then before the first.
    p.Add(Std("Limits", "Public Const MAX_QTY = 1"));
    p.ExpectAsBuilt("module added");
    // Takes out Orders, so COrder becomes 1 and Limits 2. Targets that pointed at those modules
    // have to follow, and MAX_QTY in the form is now declared only by Limits.
    p.Remove(1);
    p.ExpectAsBuilt("module removed");
    p.Replace(0, Frm("frmOrder", std::string(kForm) + "\nPrivate Sub Extra()\n    Dim c As COrder\n"
                                                      "    c.Quantity = MAX_QTY\nEnd Sub"));
    p.ExpectAsBuilt("form changed");
}

// Random small projects and random single-module changes: the index after each
// change must be the index built anew, whatever depends on what.
std::string RandomModule(std::mt19937 &r, int modules) {
    // Uses the generator's raw output, a sequence the standard fixes for mt19937, and not a
    // distribution, whose results may differ between libraries. n must be greater than 0.
    auto pick = [&](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
    auto module = [&] { return "M" + std::to_string(pick(modules)); };
    // Only four procedure names and three variable names, so modules keep declaring the same ones.
    // Clashes, hiding and names that change their target are then frequent.
    auto proc = [&] { return "P" + std::to_string(pick(4)); };
    auto var = [&] { return "V" + std::to_string(pick(3)); };
    std::string text;
    const char *const scopes[] = {"Public ", "Private ", "", "Friend "};
    // pick is called once, before the loop, which therefore runs 0, 1 or 2 times.
    for (int i = pick(3); i-- > 0;)
        text += std::string(pick(2) ? "Public " : "Dim ") + var() + " As " +
                (pick(3) ? module() : std::string("Long")) + "\n";
    if (pick(3) == 0) text += "Public Const " + var() + " = 1\n";
    // The enum's member takes a procedure's name, so one name can mean different kinds of symbol
    // in different modules.
    if (pick(4) == 0)
        text += "Public Enum E" + std::to_string(pick(2)) + "\n    " + proc() + "\nEnd Enum\n";
    // Up to three procedures whose names may repeat within the module, so the index also meets
    // duplicate declarations. Parameters share the variables' names and can hide them.
    for (int p = pick(4); p-- > 0;) {
        const bool function = pick(2);
        text += std::string(scopes[pick(4)]) + (function ? "Function " : "Sub ") + proc() + "(" +
                (pick(2) ? var() + " As " + module() : "") + ")" +
                (function ? " As " + module() : "") + "\n";
        for (int s = pick(5); s-- > 0;) {
            // Eight equally likely outcomes; default is reached for 6 alone.
            switch (pick(8)) {
            case 7:
                // The longest chain: each step depends on the type the step before declares,
                // perhaps in another module. A change to one return type can therefore move a
                // target in a module whose own text is unchanged.
                text += "    " + module() + "." + var() + "." + proc() + "." + proc() + "\n";
                break;
            case 0:
                text += "    " + proc() + "\n";
                break;
            case 1:
                text += "    " + module() + "." + proc() + "\n";
                break;
            case 2:
                text += "    " + var() + "." + proc() + "." + proc() + "\n";
                break;
            case 3:
                text += "    With " + var() + "\n        ." + proc() + "\n    End With\n";
                break;
            case 4:
                // Declares a local in the middle of a body, under a name the module or a parameter
                // may use as well.
                text += "    Dim " + var() + " As New " + module() + "\n";
                break;
            case 5:
                text += "    " + var() + " = " + proc() + "(1)." + var() + "\n";
                break;
            default:
                text += "    Set " + var() + " = Me." + proc() + "\n";
                break;
            }
        }
        text += function ? "End Function\n" : "End Sub\n";
    }
    return text;
}

ModuleSource RandomSource(std::mt19937 &r, int name, int modules) {
    const ComponentType types[] = {ComponentType::Standard, ComponentType::Class,
                                   ComponentType::Form};
    // Values in braces are evaluated from left to right, so the type is drawn before the text.
    // Changing that order would give other projects for the same seed.
    return ModuleSource{FromUtf8("M" + std::to_string(name)), types[r() % 3],
                        Lines(RandomModule(r, modules))};
}

TEST(ProjectIndex, RandomChangesGiveWhatAFreshBuildGives) {
    // A fixed seed, so a failing step can be run again with the same projects.
    std::mt19937 r(20240611);
    constexpr int kModules = 6;
    std::vector<ModuleSource> start;
    for (int m = 0; m < kModules; ++m)
        start.push_back(RandomSource(r, m, kModules));
    Mirror p(start);
    p.ExpectAsBuilt("built");
    for (int step = 0; step < 300; ++step) {
        const uint32_t count = static_cast<uint32_t>(p.sources().size());
        const unsigned what = r() % 10;
        // Adds below 9 modules and removes above 3, so the count stays within 3 to 9. When the
        // limit bars either one, the step falls through to a replacement.
        if (what == 0 && count < 9) {
            // The name is drawn from six while there may be nine modules, so two modules of the
            // same name do occur.
            p.Add(RandomSource(r, static_cast<int>(r() % kModules), kModules));
        } else if (what == 1 && count > 3) {
            p.Remove(r() % count);
        } else {
            // Another text under the same or another name; now and then the same text again.
            const uint32_t m = r() % count;
            // With 2 the module is replaced by an exact copy of itself, which must change nothing
            // in the index.
            ModuleSource s = what == 2
                                 ? p.sources()[m]
                                 : RandomSource(r, static_cast<int>(r() % kModules), kModules);
            // Keeps the name and changes the rest, the usual case of an edited module. Without
            // this the name would mostly change along with the text.
            if (what == 3) s.name = p.sources()[m].name;
            p.Replace(m, std::move(s));
        }
        p.ExpectAsBuilt("step " + std::to_string(step));
        // The ASSERT in ExpectAsBuilt ends only that call. Going on from a wrong index would add
        // failures to later steps and bury the first one.
        if (HasFatalFailure()) return;
    }
}

TEST(ProjectIndex, ThreadsGiveTheSameIndex) {
    std::mt19937 r(7);
    std::vector<ModuleSource> modules;
    // 200 modules that name one another at random, so that with several threads there is plenty of
    // work that depends on other modules.
    for (int m = 0; m < 200; ++m)
        modules.push_back(RandomSource(r, m, 200));
    Index one(Host::VbProject, IndexOptions{1}), many(Host::VbProject, IndexOptions{4});
    // Both builds get a copy of the same list, so a difference can come only from the option.
    one.Build(modules);
    many.Build(modules);
    // Compares the lists as they come, so the order of references must not depend on which thread
    // finishes first.
    EXPECT_EQ(Refs(one), Refs(many));
}

} // namespace
