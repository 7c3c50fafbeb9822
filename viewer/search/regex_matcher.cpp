#include "viewer/search/regex_matcher.h"

namespace qm::viewer {

RegexMatcher::RegexMatcher(const QString &pattern, bool matchCase)
    : re_(pattern, matchCase ? QRegularExpression::NoPatternOption
                             : QRegularExpression::CaseInsensitiveOption) {
    re_.optimize();
}

void RegexMatcher::FindAll(com::TextView line, std::vector<client::LineHit> &out) const {
    if (!re_.isValid()) return;
    const QString text = QString::fromRawData(reinterpret_cast<const QChar *>(line.data()),
                                              static_cast<qsizetype>(line.size()));
    QRegularExpressionMatchIterator it = re_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // An empty match ("^", "x*") marks nothing.
        if (m.capturedLength() > 0)
            out.push_back(
                {static_cast<size_t>(m.capturedStart()), static_cast<size_t>(m.capturedLength())});
    }
}

} // namespace qm::viewer
