/*
 * Pairs the modules and procedures of two snapshots and lists them in B's order, each pair with a
 * status and its line edits. Compare runs the steps in a fixed order: modules by name, renames
 * among those left, procedures within paired modules, then moves between modules. These steps take
 * only what earlier ones left free, as recorded in Pairing; reorders are then marked among the
 * pairs made. Side keeps each procedure's lines as the options show them, shared by all the steps.
 * PairDiff turns one listed pair into a unified diff.
 */
#include "client/compare/comparison.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/com/fold.h"

namespace qm::client::compare {
namespace {

using com::Text;
using com::TextView;

// What pairs two procedures: the head's keyword (Property Get, Let and Set apart,
// Public or Private alike) and the name in any letter case.
Text ProcKey(const ProcSnapshot &p) {
    // "(General)" gets one fixed key whatever its name holds, so the two sides' sections pair with
    // each other.
    if (p.kind.IsGeneral()) return u"\x01";
    return Text(1, static_cast<char16_t>(u'0' + static_cast<int>(p.kind.word()))) +
           com::LowerAscii(p.name);
}

// One side's lines as the options see them, made when first asked for: most
// procedures of two versions have the same text, found so without cutting it.
class Side {
public:
    Side(const ProjectSnapshot &s, const CompareOptions &options)
        : snapshot(s), options_(options), plain_(!options.ignoreCase && !options.ignoreSpace) {
        // Sized once here and not again, so the references Seen hands out stay valid as long as
        // the Side does.
        seen_.resize(s.modules.size());
        for (size_t m = 0; m < s.modules.size(); ++m)
            seen_[m].resize(s.modules[m].procedures.size());
    }
    const ProcSnapshot &Proc(size_t m, size_t p) const { return snapshot.modules[m].procedures[p]; }
    const LineViews &Seen(size_t m, size_t p) const {
        Lines &l = seen_[m][p];
        if (!l.made) {
            l.views = Proc(m, p).Lines();
            if (!plain_) {
                // The views made next point into `owned`, so these lines are kept beside them for
                // the life of the Side.
                l.owned = ComparableLines(l.views, options_);
                l.views = ViewsOf(l.owned);
            }
            l.made = true;
        }
        return l.views;
    }
    bool Plain() const { return plain_; }
    const ProjectSnapshot &snapshot;

private:
    struct Lines {
        bool made = false;
        LineViews views;
        std::vector<Text> owned;
    };
    const CompareOptions &options_;
    bool plain_;
    mutable std::vector<std::vector<Lines>> seen_;
};

// A procedure of one side: its module and its place in it.
struct ProcAt {
    size_t module = 0, proc = 0;
};

// The pairing under way: which A procedure each B procedure pairs with.
struct Pairing {
    const Side &a, &b;
    std::vector<std::optional<size_t>> moduleOfB;          // A module of each B module
    std::vector<bool> renamed;                             // per B module
    std::vector<std::vector<std::optional<ProcAt>>> procB; // A procedure of each B procedure
    std::vector<std::vector<bool>> takenA;                 // per A procedure
    std::vector<bool> moduleTakenA;

    Pairing(const Side &sa, const Side &sb) : a(sa), b(sb) {
        moduleOfB.resize(b.snapshot.modules.size());
        renamed.resize(b.snapshot.modules.size());
        procB.resize(b.snapshot.modules.size());
        for (size_t m = 0; m < procB.size(); ++m)
            procB[m].resize(b.snapshot.modules[m].procedures.size());
        takenA.resize(a.snapshot.modules.size());
        for (size_t m = 0; m < takenA.size(); ++m)
            takenA[m].resize(a.snapshot.modules[m].procedures.size());
        moduleTakenA.resize(a.snapshot.modules.size());
    }

    bool SameText(ProcAt pa, ProcAt pb) const {
        // Equal texts settle it without cutting lines. Unequal texts do not: they go on to the
        // comparison by line, which decides.
        if (a.Plain() && a.Proc(pa.module, pa.proc).text == b.Proc(pb.module, pb.proc).text)
            return true;
        return a.Seen(pa.module, pa.proc) == b.Seen(pb.module, pb.proc);
    }
    std::vector<LineEdit> Edits(ProcAt pa, ProcAt pb) const {
        // An empty list stands for no change; ProcPair::TextDiffers later reads it that way.
        if (SameText(pa, pb)) return {};
        return DiffComparable(a.Seen(pa.module, pa.proc), b.Seen(pb.module, pb.proc));
    }
    double TextSimilarity(ProcAt pa, ProcAt pb) const {
        if (SameText(pa, pb)) return 1.0;
        const auto &la = a.Seen(pa.module, pa.proc), &lb = b.Seen(pb.module, pb.proc);
        return Similarity(DiffComparable(la, lb), la.size(), lb.size());
    }
};

// Pairs the procedures of A module `ma` and B module `mb` by key, in order where a
// key is there more than once.
void PairProcedures(Pairing &p, size_t ma, size_t mb) {
    std::unordered_map<Text, std::vector<size_t>> byKey;
    const auto &procsA = p.a.snapshot.modules[ma].procedures;
    // Filled from the last place to the first, so that pop_back gives the earliest one left. With
    // the same key at A places 2 and 5 the list is {5, 2}: B's first such procedure takes 2, its
    // second takes 5.
    for (size_t i = procsA.size(); i-- > 0;)
        byKey[ProcKey(procsA[i])].push_back(i);
    const auto &procsB = p.b.snapshot.modules[mb].procedures;
    for (size_t j = 0; j < procsB.size(); ++j) {
        auto it = byKey.find(ProcKey(procsB[j]));
        if (it == byKey.end() || it->second.empty()) continue;
        const size_t i = it->second.back();
        it->second.pop_back();
        p.procB[mb][j] = ProcAt{ma, i};
        p.takenA[ma][i] = true;
    }
}

std::vector<Text> KeysOf(const ModuleSnapshot &m) {
    std::vector<Text> keys;
    for (const ProcSnapshot &proc : m.procedures)
        if (!proc.kind.IsGeneral()) keys.push_back(ProcKey(proc));
    // Sorted and made unique so that a key held twice, as in a module with two procedures of one
    // name, counts once in the share of common keys.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// How far removed module `ma` and added module `mb` hold the same procedures: the
// share of the larger one's procedures (by kind and name, "(General)" aside) found
// in both, and the similarity of those texts with "(General)"'s, taken over all
// their lines together.
struct RenameScore {
    double share = 0, similarity = 0;
};

RenameScore ScoreRename(const Pairing &p, size_t ma, size_t mb, size_t common, size_t keysA,
                        size_t keysB) {
    RenameScore score;
    const size_t larger = std::max(keysA, keysB);
    // With 3 common keys out of 4 and 6, the share is 3/6 = 0.5, which just reaches kRenameShare.
    // Two modules without any keys get 1.0, so their "(General)" texts alone decide.
    score.share = larger == 0 ? 1.0 : static_cast<double>(common) / static_cast<double>(larger);
    // Similarity stays 0 here, which spares the costly diffs for a pair that FindRenames turns
    // down on its share anyway.
    if (score.share < kRenameShare) return score;
    const auto &procsA = p.a.snapshot.modules[ma].procedures;
    const auto &procsB = p.b.snapshot.modules[mb].procedures;
    std::unordered_map<Text, size_t> inA;
    // try_emplace keeps the first A procedure of a repeated key; each B procedure with that key is
    // measured against that one.
    for (size_t i = 0; i < procsA.size(); ++i)
        inA.try_emplace(ProcKey(procsA[i]), i);
    double kept = 0, lines = 0;
    for (size_t j = 0; j < procsB.size(); ++j) {
        const auto it = inA.find(ProcKey(procsB[j]));
        if (it == inA.end()) continue;
        const ProcAt pa{ma, it->second}, pb{mb, j};
        const size_t n = p.a.Seen(ma, it->second).size() + p.b.Seen(mb, j).size();
        // Each similarity is weighted by the lines of both sides. A pair of 20 lines at 1.0 and
        // one of 10 lines at 0.4 give (20 + 4) / 30 = 0.8, so a short procedure rewritten whole
        // weighs little.
        kept += p.TextSimilarity(pa, pb) * static_cast<double>(n);
        lines += static_cast<double>(n);
    }
    score.similarity = lines == 0 ? 1.0 : kept / lines;
    return score;
}

void FindRenames(Pairing &p) {
    const auto &modsA = p.a.snapshot.modules, &modsB = p.b.snapshot.modules;
    // What is still free after pairing by name: these are the only modules a rename can join, so
    // the pairing by name has to come first.
    std::vector<size_t> removed, added;
    for (size_t m = 0; m < modsA.size(); ++m)
        if (!p.moduleTakenA[m]) removed.push_back(m);
    for (size_t m = 0; m < modsB.size(); ++m)
        if (!p.moduleOfB[m]) added.push_back(m);
    if (removed.empty() || added.empty()) return;

    // Candidates share a procedure, or have none but "(General)" both.
    std::unordered_map<Text, std::vector<size_t>> addedByKey;
    std::vector<size_t> keyCountB(modsB.size());
    std::vector<size_t> bare;
    for (size_t mb : added) {
        const std::vector<Text> keys = KeysOf(modsB[mb]);
        keyCountB[mb] = keys.size();
        if (keys.empty()) bare.push_back(mb);
        for (const Text &k : keys)
            addedByKey[k].push_back(mb);
    }
    struct Candidate {
        RenameScore score;
        size_t ma, mb;
    };
    std::vector<Candidate> candidates;
    for (size_t ma : removed) {
        const std::vector<Text> keys = KeysOf(modsA[ma]);
        // Counts the shared keys for each added module, so only modules with something in common
        // are scored. The map is ordered by module place, which gives candidates a fixed order
        // where their scores tie.
        std::map<size_t, size_t> common;
        for (const Text &k : keys)
            if (auto it = addedByKey.find(k); it != addedByKey.end())
                for (size_t mb : it->second)
                    ++common[mb];
        // Without keys nothing can be counted in common, so a module of this kind is tried against
        // every added module that has none either.
        if (keys.empty())
            for (size_t mb : bare)
                common[mb] = 0;
        for (const auto &[mb, n] : common) {
            const RenameScore s = ScoreRename(p, ma, mb, n, keys.size(), keyCountB[mb]);
            if (s.share >= kRenameShare && s.similarity >= kRenameSimilarity)
                candidates.push_back({s, ma, mb});
        }
    }
    // Best share first, then best similarity. The sort is stable, so full ties stay in A's module
    // order, then B's.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &x, const Candidate &y) {
                         if (x.score.share != y.score.share) return x.score.share > y.score.share;
                         return x.score.similarity > y.score.similarity;
                     });
    for (const Candidate &c : candidates) {
        // A better candidate may already have used either module; each one is renamed at most
        // once.
        if (p.moduleTakenA[c.ma] || p.moduleOfB[c.mb]) continue;
        p.moduleTakenA[c.ma] = true;
        p.moduleOfB[c.mb] = c.ma;
        p.renamed[c.mb] = true;
    }
}

// Procedures left over on both sides with the same kind and name are one that
// moved between modules; of several, the most alike texts pair first.
void FindMoves(Pairing &p, std::vector<std::vector<bool>> &movedB) {
    // Compare calls this after every module pair has had its own procedures paired; run earlier,
    // it could take a procedure whose partner stands in the same module.
    std::unordered_map<Text, std::vector<ProcAt>> leftA;
    const auto &modsA = p.a.snapshot.modules, &modsB = p.b.snapshot.modules;
    for (size_t m = 0; m < modsA.size(); ++m)
        for (size_t i = 0; i < modsA[m].procedures.size(); ++i)
            if (!p.takenA[m][i] && !modsA[m].procedures[i].kind.IsGeneral())
                leftA[ProcKey(modsA[m].procedures[i])].push_back({m, i});
    if (leftA.empty()) return;
    for (size_t m = 0; m < modsB.size(); ++m)
        for (size_t j = 0; j < modsB[m].procedures.size(); ++j) {
            if (p.procB[m][j] || modsB[m].procedures[j].kind.IsGeneral()) continue;
            auto it = leftA.find(ProcKey(modsB[m].procedures[j]));
            if (it == leftA.end() || it->second.empty()) continue;
            std::vector<ProcAt> &from = it->second;
            size_t best = 0;
            // A single candidate is taken without looking at its text, however much that has
            // changed: kind and name are enough.
            if (from.size() > 1) {
                // Starts below any share of likeness, so that a candidate with similarity 0 can
                // still be chosen. The strict comparison keeps the earlier one on a tie.
                double bestSim = -1;
                for (size_t k = 0; k < from.size(); ++k)
                    if (const double s = p.TextSimilarity(from[k], {m, j}); s > bestSim) {
                        bestSim = s;
                        best = k;
                    }
            }
            const ProcAt pa = from[best];
            // Taken out of the list so that no later B procedure can pair with it. B's procedures
            // choose in order, each from what is left.
            from.erase(from.begin() + static_cast<std::ptrdiff_t>(best));
            p.procB[m][j] = pa;
            p.takenA[pa.module][pa.proc] = true;
            movedB[m][j] = true;
        }
}

// Of the procedures a module pair has in common, those outside the longest run
// kept in A's order moved inside the module.
void FindReorders(const Pairing &p, size_t mb, std::vector<bool> &movedB) {
    const auto &pairs = p.procB[mb];
    const size_t ma = *p.moduleOfB[mb];
    std::vector<size_t> seq, at; // A places in B's order, and which B procedure
    // Procedures that came from another module have no place in A's order here, and FindMoves has
    // marked them already.
    for (size_t j = 0; j < pairs.size(); ++j)
        if (pairs[j] && pairs[j]->module == ma &&
            !p.b.snapshot.modules[mb].procedures[j].kind.IsGeneral()) {
            seq.push_back(pairs[j]->proc);
            at.push_back(j);
        }
    // Longest increasing subsequence, patience style, with the chain kept.
    std::vector<size_t> tails, tailAt, before(seq.size(), SIZE_MAX);
    // `tails[n]` is the smallest A place that ends a rising run of n + 1 items, and `tailAt[n]`
    // its index in `seq`. For `seq` {2, 0, 1}, 2 is replaced by 0, then 1 extends the run to {0,
    // 1}; only the procedure at A place 2 counts as moved.
    for (size_t k = 0; k < seq.size(); ++k) {
        const size_t pos = static_cast<size_t>(
            std::lower_bound(tails.begin(), tails.end(), seq[k]) - tails.begin());
        // Links to the item ending the run one shorter. An item that starts a run keeps SIZE_MAX,
        // which ends the walk back below.
        if (pos > 0) before[k] = tailAt[pos - 1];
        if (pos == tails.size()) {
            tails.push_back(seq[k]);
            tailAt.push_back(k);
        } else {
            tails[pos] = seq[k];
            tailAt[pos] = k;
        }
    }
    std::vector<bool> inOrder(seq.size());
    // Walks back from the end of the longest run. `tails` itself may mix items of different runs,
    // so the links are followed instead.
    for (size_t k = tailAt.empty() ? SIZE_MAX : tailAt.back(); k != SIZE_MAX; k = before[k])
        inOrder[k] = true;
    for (size_t k = 0; k < seq.size(); ++k)
        if (!inOrder[k]) movedB[at[k]] = true;
}

// B's items in order, each unpaired A item after the B item its A predecessor paired
// with (first when none did). `bOfA[i]` is the B place of A item i, if any.
std::vector<std::pair<std::optional<size_t>, std::optional<size_t>>>
MergeOrder(size_t countB, const std::vector<std::optional<size_t>> &aOfB,
           const std::vector<std::optional<size_t>> &bOfA, const std::vector<bool> &listedA) {
    // With A items X, Y, Z and B items X, Z, the unpaired Y finds its anchor at B place 0 and goes
    // into slot 1, which gives X, Y, Z.
    std::vector<std::vector<size_t>> after(countB + 1); // slot 0: before every B item
    std::optional<size_t> anchor;
    for (size_t i = 0; i < bOfA.size(); ++i) {
        if (bOfA[i]) {
            anchor = bOfA[i];
        } else if (listedA[i]) {
            // An A item that is neither paired here nor listed is skipped and leaves the anchor as
            // it was. Several in a row after one anchor keep A's order.
            after[anchor ? *anchor + 1 : 0].push_back(i);
        }
    }
    std::vector<std::pair<std::optional<size_t>, std::optional<size_t>>> out;
    for (size_t i : after[0])
        out.push_back({i, std::nullopt});
    for (size_t j = 0; j < countB; ++j) {
        out.push_back({aOfB[j], j});
        for (size_t i : after[j + 1])
            out.push_back({i, std::nullopt});
    }
    return out;
}

} // namespace

std::string_view StatusName(PairStatus status) {
    switch (status) {
    case PairStatus::Same:
        return "same";
    case PairStatus::Changed:
        return "changed";
    case PairStatus::Added:
        return "added";
    case PairStatus::Removed:
        return "removed";
    case PairStatus::Moved:
        return "moved";
    }
    // Reached only for a value outside the enumeration; the name is then empty.
    return {};
}

// Looking at modules is enough, since Compare carries a change in any procedure up into its
// module's status.
bool Comparison::Differs() const {
    for (const ModulePair &m : modules)
        if (m.status != PairStatus::Same) return true;
    return false;
}

Comparison Compare(const ProjectSnapshot &a, const ProjectSnapshot &b,
                   const CompareOptions &options) {
    // Pairing holds references to both sides, and they refer to the snapshots and options, so they
    // are made first and live until the end of the call.
    const Side sa(a, options), sb(b, options);
    Pairing p(sa, sb);
    const auto &modsA = a.modules, &modsB = b.modules;

    // Modules by name in any letter case; a name there twice pairs in order.
    std::unordered_map<Text, std::vector<size_t>> byName;
    // Filled backwards for the same reason as in PairProcedures: pop_back then takes the earliest
    // module of a repeated name.
    for (size_t m = modsA.size(); m-- > 0;)
        byName[com::LowerAscii(modsA[m].name)].push_back(m);
    for (size_t m = 0; m < modsB.size(); ++m) {
        auto it = byName.find(com::LowerAscii(modsB[m].name));
        if (it == byName.end() || it->second.empty()) continue;
        p.moduleOfB[m] = it->second.back();
        p.moduleTakenA[it->second.back()] = true;
        it->second.pop_back();
    }
    // Before the procedures are paired, so that those of a renamed module pair inside it rather
    // than being found later as moves out of a removed module.
    FindRenames(p);
    for (size_t m = 0; m < modsB.size(); ++m)
        if (p.moduleOfB[m]) PairProcedures(p, *p.moduleOfB[m], m);

    std::vector<std::vector<bool>> movedB(modsB.size());
    for (size_t m = 0; m < modsB.size(); ++m)
        movedB[m].resize(modsB[m].procedures.size());
    FindMoves(p, movedB);
    for (size_t m = 0; m < modsB.size(); ++m)
        if (p.moduleOfB[m]) FindReorders(p, m, movedB[m]);

    // A module that lost a procedure to another module has changed.
    std::vector<bool> lostA(modsA.size());
    // A procedure has left its A module when the B module holding it is paired with another one,
    // or with none.
    for (size_t m = 0; m < modsB.size(); ++m)
        for (size_t j = 0; j < p.procB[m].size(); ++j)
            if (const auto &pa = p.procB[m][j];
                pa && (!p.moduleOfB[m] || pa->module != *p.moduleOfB[m]))
                lostA[pa->module] = true;

    std::vector<std::optional<size_t>> bOfModuleA(modsA.size());
    for (size_t m = 0; m < modsB.size(); ++m)
        if (p.moduleOfB[m]) bOfModuleA[*p.moduleOfB[m]] = m;

    Comparison out;
    for (const auto &[ia, ib] :
         MergeOrder(modsB.size(), p.moduleOfB, bOfModuleA, std::vector<bool>(modsA.size(), true))) {
        ModulePair mp;
        mp.a = ia ? &modsA[*ia] : nullptr;
        mp.b = ib ? &modsB[*ib] : nullptr;
        // The procedures of the A module that are listed here: not those moved away.
        std::vector<std::optional<size_t>> aOfB, bOfA;
        std::vector<bool> listedA;
        if (ia) {
            bOfA.resize(modsA[*ia].procedures.size());
            listedA.assign(modsA[*ia].procedures.size(), true);
            // Only procedures no B procedure took are listed as removed. One that moved away
            // appears once, under the B module it is in now.
            for (size_t i = 0; i < listedA.size(); ++i)
                listedA[i] = !p.takenA[*ia][i];
        }
        if (ib) {
            aOfB.resize(modsB[*ib].procedures.size());
            // Only pairs within this module pair go into the merge. One that came from elsewhere
            // keeps its B place with no A place, so its source is looked up in `procB` below.
            for (size_t j = 0; j < aOfB.size(); ++j)
                if (const auto &pa = p.procB[*ib][j]; pa && ia && pa->module == *ia) {
                    aOfB[j] = pa->proc;
                    bOfA[pa->proc] = j;
                }
        }
        // The procedure that left is not in this module's list, so no status below would show the
        // loss.
        bool changed = ia && lostA[*ia];
        for (const auto &[pi, pj] :
             MergeOrder(ib ? modsB[*ib].procedures.size() : 0, aOfB, bOfA, listedA)) {
            ProcPair pp;
            std::optional<ProcAt> from;
            if (pj)
                from = p.procB[*ib][*pj];
            else if (pi)
                from = ProcAt{*ia, *pi};
            pp.a = from ? &modsA[from->module].procedures[from->proc] : nullptr;
            pp.b = pj ? &modsB[*ib].procedures[*pj] : nullptr;
            if (pp.a && pp.b) {
                pp.edits = p.Edits(*from, ProcAt{*ib, *pj});
                // An added module has no A module; SIZE_MAX then matches no place, so each paired
                // procedure in it names the module it came from.
                if (from->module != (ia ? *ia : SIZE_MAX)) pp.movedFrom = modsA[from->module].name;
                // Moved takes precedence over Changed. Whether the text of a moved procedure
                // changed too can still be told from its edits.
                pp.status = movedB[*ib][*pj]   ? PairStatus::Moved
                            : pp.TextDiffers() ? PairStatus::Changed
                                               : PairStatus::Same;
            } else {
                pp.status = pp.a ? PairStatus::Removed : PairStatus::Added;
            }
            changed = changed || pp.status != PairStatus::Same;
            mp.procedures.push_back(std::move(pp));
        }
        // A renamed module is Moved whether or not its procedures changed; their own statuses tell
        // that.
        if (ia && ib && p.renamed[*ib]) {
            mp.renamedFrom = modsA[*ia].name;
            mp.status = PairStatus::Moved;
        } else if (!ia || !ib) {
            mp.status = ia ? PairStatus::Removed : PairStatus::Added;
        } else {
            mp.status = changed ? PairStatus::Changed : PairStatus::Same;
        }
        out.modules.push_back(std::move(mp));
    }
    return out;
}

Text ProcTitle(const ProcSnapshot &proc) {
    if (proc.kind.IsGeneral()) return proc.name.empty() ? Text(u"(General)") : proc.name;
    return Text(proc.kind.Keyword()) + u" " + proc.name;
}

std::string PairDiff(const ModulePair &module, const ProcPair &proc) {
    // These are the lines as written, not as the options see them. The edits still fit, because
    // ComparableLines keeps the number and order of lines. At least one of the two procedures must
    // be there.
    const LineViews la = proc.a ? proc.a->Lines() : LineViews();
    const LineViews lb = proc.b ? proc.b->Lines() : LineViews();
    // A side without a module or procedure borrows the name from the other, so both headers are
    // filled even for one added or removed whole.
    const Text &moduleA = proc.movedFrom ? *proc.movedFrom
                          : module.a     ? module.a->name
                                         : module.b->name;
    const Text &moduleB = module.b ? module.b->name : module.a->name;
    const Text headA = moduleA + u": " + ProcTitle(proc.a ? *proc.a : *proc.b);
    const Text headB = moduleB + u": " + ProcTitle(proc.b ? *proc.b : *proc.a);
    if (proc.a && proc.b) return UnifiedDiff(la, lb, proc.edits, headA, headB);
    // Added or removed whole: every line of the one side.
    std::vector<LineEdit> edits;
    // One of the two line lists is empty here, so only one of these loops adds edits.
    for (size_t i = 0; i < la.size(); ++i)
        edits.push_back({LineEdit::Op::Delete, i, 0});
    for (size_t j = 0; j < lb.size(); ++j)
        edits.push_back({LineEdit::Op::Add, 0, j});
    return UnifiedDiff(la, lb, edits, headA, headB);
}

} // namespace qm::client::compare
