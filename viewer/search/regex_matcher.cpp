/*
 * Collects the non-empty matches of one regular expression in a line as start and length. Two
 * limits hold it: a step count written in front of the pattern and a time per line; breaking
 * either empties the result and returns false.
 */
#include "viewer/search/regex_matcher.h"

namespace qm::viewer {

RegexMatcher::RegexMatcher(const QString &pattern, bool matchCase, unsigned matchSteps,
                           std::chrono::milliseconds lineTime)
    : re_(QStringLiteral("(*LIMIT_MATCH=%1)").arg(matchSteps) + pattern,
          matchCase ? QRegularExpression::NoPatternOption
                    : QRegularExpression::CaseInsensitiveOption),
      lineTime_(lineTime) {
    re_.optimize();
}

bool RegexMatcher::FindAll(com::TextView line, std::vector<client::LineHit> &out) const {
    // A pattern that does not compile gives no hits and true, so it does not look like a spent
    // limit.
    if (!re_.isValid()) return true;
    const QStringView text(line.data(), static_cast<qsizetype>(line.size()));
    const auto until = std::chrono::steady_clock::now() + lineTime_;
    QRegularExpressionMatchIterator it = re_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // An empty match ("^", "x*") marks nothing.
        if (m.capturedLength() > 0)
            out.push_back(
                {static_cast<size_t>(m.capturedStart()), static_cast<size_t>(m.capturedLength())});
        // Looked at between matches only, so one long match is stopped by its steps and not by
        // this clock.
        if (std::chrono::steady_clock::now() > until) {
            out.clear();
            return false;
        }
    }
    // A match that ended in an error (its steps spent) leaves the iterator not valid.
    if (!it.isValid()) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace qm::viewer
