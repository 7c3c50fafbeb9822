#pragma once
// Reading "Quillmap.hlp", the program's own help file, and finding topics in it.
//
// The file is UTF-8 text (CR LF or LF). A line "@topic N title" starts topic N (a
// positive whole number; topic 1 is the contents). Lines up to the next "@topic" are
// its body: a blank line ends a paragraph, a line starting "- " is a list item, a line
// starting "  " (two blanks) is kept as a preformatted line, and "[[N]]" or
// "[[N|text]]" links to topic N. A line "@keywords a, b" adds search words to the
// topic. Lines starting "#" and text before the first "@topic" are comments.

#include <QString>
#include <QStringList>

#include <vector>

namespace qm::viewer {

struct HelpTopic {
    int number = 0;
    QString title;
    QStringList keywords;
    QStringList lines; // the body as written
};

struct HelpFile {
    std::vector<HelpTopic> topics; // in file order
    QStringList problems;          // lines that could not be read ("line 3: ...")
    const HelpTopic *Find(int number) const;
};

HelpFile ParseHelpText(const QString &text);
// False with `error` set when the file cannot be read.
bool LoadHelpFile(const QString &path, HelpFile &file, QString &error);

// The topics whose title, keywords or body hold every word of `query` (blank-separated,
// compared without regard to letter case or full/half width). An empty query gives all.
// Topics whose title holds the words come first, then those whose keywords do.
std::vector<const HelpTopic *> FindTopics(const HelpFile &file, const QString &query);

// The topic as HTML for the help window; links are "topic:N". A link "[[N]]" without
// text shows topic N's title from `file` (its number when no file is given).
QString TopicHtml(const HelpTopic &topic, const HelpFile *file = nullptr);

} // namespace qm::viewer
