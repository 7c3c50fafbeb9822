#pragma once
// The regular-expression form of the search (QRegularExpression).

#include <QRegularExpression>
#include <chrono>

#include "client/search/text_search.h"

namespace qm::viewer {

// The work one line may take. QRegularExpression offers no step budget of its own, but
// PCRE2 honours one written at the pattern's head ((*LIMIT_MATCH=n)): a match that needs
// more backtracking steps ends in an error, which the match reports as not valid. A real
// pattern over a line of code takes a few thousand steps; (a|aa)+s over a long run of
// "a" would take millions per start, and stops within a millisecond. The time budget
// bounds a line of very many matches, each within the steps.
inline constexpr unsigned kRegexMatchSteps = 200'000;
inline constexpr std::chrono::milliseconds kRegexLineTime{100};

class RegexMatcher final : public client::LineMatcher {
public:
    RegexMatcher(const QString &pattern, bool matchCase, unsigned matchSteps = kRegexMatchSteps,
                 std::chrono::milliseconds lineTime = kRegexLineTime);
    bool IsValid() const { return re_.isValid(); }
    QString Error() const { return re_.errorString(); }
    // False when a match ran out of steps or the line out of time.
    bool FindAll(com::TextView line, std::vector<client::LineHit> &out) const override;

private:
    QRegularExpression re_;
    std::chrono::milliseconds lineTime_;
};

} // namespace qm::viewer
