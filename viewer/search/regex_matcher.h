#pragma once
// The regular-expression form of the search (QRegularExpression).

#include <QRegularExpression>

#include "client/search/text_search.h"

namespace qm::viewer {

class RegexMatcher final : public client::LineMatcher {
public:
    RegexMatcher(const QString &pattern, bool matchCase);
    bool IsValid() const { return re_.isValid(); }
    QString Error() const { return re_.errorString(); }
    void FindAll(com::TextView line, std::vector<client::LineHit> &out) const override;

private:
    QRegularExpression re_;
};

} // namespace qm::viewer
