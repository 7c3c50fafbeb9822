/*
 * Serves a three-level tree to Qt's views out of flat tables. AddModule appends a module's
 * procedures, and each procedure's lines, without a break, so a parent needs just the place of its
 * first child and a count. An index holds a row and an id naming its parent; index and parent are
 * inverse to each other, and rowCount and data turn the same two numbers into table places. Rows
 * are appended at the end or cleared together, so the numbers inside an index hold until Clear.
 */
#include "viewer/search/hit_model.h"

#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// An index's internal id names its parent: 0 a module (top level), kProcs + m a
// procedure of module m, kLines + p a line of procedure p.
constexpr quintptr kProcs = 1;
// Ids from 1 up to this bound belong to procedure rows, and module numbers stay far below it. The
// shift needs a quintptr of 64 bits.
constexpr quintptr kLines = quintptr{1} << 40;

} // namespace

void HitModel::AddModule(const client::ModuleHits &m, size_t most, size_t &shown) {
    size_t count = 0; // the lines with hits; a skipped one has none
    // Counted from hitLines, not from the rows added below, so the title's figure does not shrink
    // when `most` cuts the listing.
    for (const client::ProcedureHits &p : m.procedures)
        count += p.hitLines;
    Module module{m.position,
                  m.error.empty()
                      ? QStringLiteral("%1  (%2)").arg(ToQString(m.title)).arg(count)
                      : QStringLiteral("%1  - %2")
                            .arg(ToQString(m.title), TranslateLines(ToQString(m.error))),
                  static_cast<uint32_t>(procs_.size()), 0};
    const int row = static_cast<int>(modules_.size());
    // Only the new top-level row is announced. Its children are complete before endInsertRows, and
    // modules_ grows last, so rowCount does not report the module while it is half built.
    beginInsertRows({}, row, row);
    for (const client::ProcedureHits &p : m.procedures) {
        // The kind tells a Property Get from its Let.
        const com::Text words =
            p.kind.IsGeneral() ? p.name : p.name + u" (" + com::Text(p.kind.Keyword()) + u")";
        // Places in texts_ are kept as offsets, because the buffer may move as it grows. The
        // offset is taken before the words are appended.
        Proc proc{static_cast<uint32_t>(modules_.size()),
                  p.index,
                  texts_.size(),
                  static_cast<uint32_t>(words.size()),
                  static_cast<uint32_t>(lines_.size()),
                  0};
        texts_ += words;
        for (const client::SearchLineHit &l : p.lines) {
            // Once the limit is reached, further procedures still get their row, with no lines
            // under it.
            if (shown >= most) break;
            ++shown;
            // A line the expression took too long on says so before its text.
            const QString prefix =
                QStringLiteral("%1: ").arg(l.line, 5) +
                (l.skipped ? TrText(u"(式に時間がかかりすぎるため飛ばしました)") + QLatin1Char(' ')
                           : QString());
            Line line{static_cast<uint32_t>(procs_.size()),
                      l.line,
                      texts_.size(),
                      0,
                      static_cast<uint32_t>(marks_.size()),
                      0,
                      static_cast<uint32_t>(prefix.size())};
            texts_.append(reinterpret_cast<const char16_t *>(prefix.utf16()),
                          static_cast<size_t>(prefix.size()));
            // A tab shows as one blank, so the hits keep their columns.
            for (char16_t c : l.text)
                texts_ += c == u'\t' ? u' ' : c;
            // The length covers prefix and text: 7 and 20 characters give 27.
            line.length = static_cast<uint32_t>(texts_.size() - line.text);
            // The marks stay counted from the text without its prefix; the prefix length is stored
            // beside them for the delegate to add.
            for (const client::LineHit &h : p.MarksOf(l))
                marks_.push_back(h);
            line.marks = static_cast<uint32_t>(marks_.size() - line.firstMark);
            lines_.push_back(line);
            ++proc.lines;
        }
        procs_.push_back(proc);
        ++module.procs;
    }
    modules_.push_back(std::move(module));
    endInsertRows();
}

void HitModel::Clear() {
    // The reset makes views drop their indexes, which would otherwise point into emptied tables.
    beginResetModel();
    // Swapped with empty ones: the blocks themselves go, not only their contents.
    std::vector<Module>().swap(modules_);
    std::vector<Proc>().swap(procs_);
    std::vector<Line>().swap(lines_);
    std::u16string().swap(texts_);
    std::vector<client::LineHit>().swap(marks_);
    endResetModel();
}

HitModel::Level HitModel::LevelOf(const QModelIndex &index) const {
    const quintptr id = index.internalId();
    return id == 0 ? Level::Module : id < kLines ? Level::Proc : Level::Line;
}

QString HitModel::Text(size_t at, uint32_t length) const {
    // fromUtf16 copies, so the string stays valid when texts_ grows or is cleared.
    return QString::fromUtf16(texts_.data() + at, static_cast<qsizetype>(length));
}

QModelIndex HitModel::index(int row, int column, const QModelIndex &parent) const {
    if (row < 0 || column != 0 || row >= rowCount(parent)) return {};
    if (!parent.isValid()) return createIndex(row, 0, quintptr{0});
    // A procedure row under module 2 gets id 3, which is kProcs + 2.
    if (LevelOf(parent) == Level::Module)
        return createIndex(row, 0, kProcs + static_cast<quintptr>(parent.row()));
    const Module &m = modules_[parent.internalId() - kProcs];
    // If the module's first procedure is at 10, the lines under its row 3 get kLines + 13, the
    // procedure's place in procs_.
    return createIndex(row, 0, kLines + m.firstProc + static_cast<quintptr>(parent.row()));
}

QModelIndex HitModel::parent(const QModelIndex &child) const {
    if (!child.isValid()) return {};
    switch (LevelOf(child)) {
    case Level::Module:
        return {};
    case Level::Proc:
        // A module's number is also its top-level row, so id 3 leads back to row 2.
        return createIndex(static_cast<int>(child.internalId() - kProcs), 0, quintptr{0});
    case Level::Line: {
        const size_t p = child.internalId() - kLines;
        const uint32_t m = procs_[p].module;
        // The way back for a line: procedure 13 in a module starting at 10 is row 3, and its own
        // id names that module.
        return createIndex(static_cast<int>(p - modules_[m].firstProc), 0, kProcs + m);
    }
    }
    return {};
}

int HitModel::rowCount(const QModelIndex &parent) const {
    if (!parent.isValid()) return static_cast<int>(modules_.size());
    switch (LevelOf(parent)) {
    case Level::Module:
        return static_cast<int>(modules_[static_cast<size_t>(parent.row())].procs);
    case Level::Proc:
        // A procedure's row counts within its module, so the module's first place is added to
        // reach procs_.
        return static_cast<int>(procs_[modules_[parent.internalId() - kProcs].firstProc +
                                       static_cast<size_t>(parent.row())]
                                    .lines);
    case Level::Line:
        return 0;
    }
    return 0;
}

QVariant HitModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid()) return {};
    const size_t row = static_cast<size_t>(index.row());
    switch (LevelOf(index)) {
    case Level::Module: {
        const Module &m = modules_[row];
        if (role == Qt::DisplayRole) return m.words;
        if (role == Qt::FontRole) return bold_;
        if (role == kPosition) return m.position;
        return {};
    }
    case Level::Proc: {
        // For a procedure row the id gives the module; for a line row below it gives the
        // procedure, which knows its module.
        const Module &m = modules_[index.internalId() - kProcs];
        const Proc &p = procs_[m.firstProc + row];
        if (role == Qt::DisplayRole) return Text(p.words, p.wordsLength);
        if (role == kPosition) return m.position;
        if (role == kProcIndex) return p.index;
        return {};
    }
    case Level::Line: {
        const Proc &p = procs_[index.internalId() - kLines];
        const Line &l = lines_[p.firstLine + row];
        if (role == Qt::DisplayRole) return Text(l.text, l.length);
        if (role == kPosition) return modules_[p.module].position;
        if (role == kProcIndex) return p.index;
        if (role == kLine) return l.line;
        if (role == kPrefix) return static_cast<int>(l.prefix);
        if (role == kMarks) {
            QVariantList marks;
            // Flattened to start and length in turn: hits at 3 for 4 and at 10 for 2 become 3, 4,
            // 10, 2.
            for (uint32_t k = 0; k < l.marks; ++k) {
                const client::LineHit &h = marks_[l.firstMark + k];
                marks << static_cast<int>(h.start) << static_cast<int>(h.length);
            }
            return marks;
        }
        return {};
    }
    }
    return {};
}

} // namespace qm::viewer
