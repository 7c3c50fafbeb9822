#pragma once
// The project search's results as the list shows them, kept compact: modules,
// procedures and found lines in three flat tables, every procedure's words and
// every line's text side by side in one buffer, the hits in another. A search of
// tens of thousands of lines holds a few large blocks, not an item per line, and
// gives them back at once when cleared. The words of a row are made when shown.

#include <QAbstractItemModel>
#include <QFont>
#include <string>
#include <vector>

#include "client/search/project_search.h"

namespace qm::viewer {

class HitModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // What a row answers beside its words (the hit delegate reads kMarks and kPrefix).
    enum Role { kPosition = Qt::UserRole, kProcIndex, kLine, kMarks, kPrefix };

    explicit HitModel(QObject *parent) : QAbstractItemModel(parent) {}

    // Appends a module with its procedures and, while fewer than `most` lines are
    // listed, their lines; `shown` counts the lines listed.
    void AddModule(const client::ModuleHits &m, size_t most, size_t &shown);
    void Clear();
    void SetBold(const QFont &font) { bold_ = font; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Module {
        int32_t position;
        QString words;
        uint32_t firstProc, procs;
    };
    struct Proc {
        uint32_t module;
        int32_t index;
        size_t words;
        uint32_t wordsLength, firstLine, lines;
    };
    struct Line {
        uint32_t proc;
        int32_t line;
        size_t text;
        uint32_t length, firstMark, marks, prefix;
    };
    enum class Level { Module, Proc, Line };
    Level LevelOf(const QModelIndex &index) const;
    QString Text(size_t at, uint32_t length) const;

    std::vector<Module> modules_;
    std::vector<Proc> procs_;
    std::vector<Line> lines_;
    std::u16string texts_;
    std::vector<client::LineHit> marks_;
    QFont bold_;
};

} // namespace qm::viewer
