/*
 * Parses the help text into numbered topics, searches them and renders one as HTML. ParseHelpText
 * fills a HelpFile, whose topics FindTopics returns as pointers; TopicHtml turns such a topic into
 * markup and looks up link titles through HelpFile::Find. The pointers lead into the topics
 * vector, so they hold only while the HelpFile lives and its topics are not changed.
 */
#include "viewer/services/help_file.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>

namespace qm::viewer {
namespace {

const QString kTopicTag = QStringLiteral("@topic");
const QString kKeywordsTag = QStringLiteral("@keywords");

// Full-width letters, half-width katakana and letter case all fold to one form.
QString Folded(const QString &s) {
    return s.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// Escapes the text between links and the captions separately, so only the anchors made here become
// markup. "See [[3|Setup]]" gives See <a href="topic:3">Setup</a>; an empty caption, as in
// "[[3|]]", counts as none.
QString LinkedHtml(const QString &line, const HelpFile *file) {
    static const QRegularExpression link(QStringLiteral(R"(\[\[(\d+)(?:\|([^\]]*))?\]\])"));
    QString html;
    qsizetype at = 0;
    for (auto it = link.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        html += line.mid(at, m.capturedStart() - at).toHtmlEscaped();
        const QString number = m.captured(1);
        // A bare [[N]] shows the linked topic's title (the number when there is none).
        const HelpTopic *linked = file ? file->Find(number.toInt()) : nullptr;
        const QString caption =
            !m.captured(2).isEmpty() ? m.captured(2) : (linked ? linked->title : number);
        html += QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(number, caption.toHtmlEscaped());
        at = m.capturedEnd();
    }
    html += line.mid(at).toHtmlEscaped();
    return html;
}

} // namespace

const HelpTopic *HelpFile::Find(int number) const {
    for (const HelpTopic &topic : topics)
        if (topic.number == number) return &topic;
    return nullptr;
}

HelpFile ParseHelpText(const QString &text) {
    HelpFile file;
    QString all = text;
    // CR LF has to go first, or the next replacement would turn each pair into two line ends.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (all.startsWith(QChar(0xFEFF))) all.remove(0, 1);
    const QStringList lines = all.split(QLatin1Char('\n'));
    HelpTopic *current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const int lineNo = i + 1;
        // A blank must follow the tag, so a word that merely begins with "@topic" is not taken for
        // a heading.
        if (line.startsWith(kTopicTag) &&
            (line.size() == kTopicTag.size() || line[kTopicTag.size()].isSpace())) {
            const QString rest = line.mid(kTopicTag.size()).trimmed();
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            bool ok = false;
            // For "@topic 12 Printing" the blank is at 2, which gives number 12 and the title
            // "Printing". Without a blank the whole rest is the number and the title stays empty.
            const int number = rest.left(blank < 0 ? rest.size() : blank).toInt(&ok);
            if (!ok || number <= 0) {
                file.problems << QStringLiteral("line %1: topic number missing").arg(lineNo);
                // The body below a rejected heading is dropped until the next good one, instead of
                // being added to the topic before.
                current = nullptr;
                continue;
            }
            if (file.Find(number)) {
                file.problems << QStringLiteral("line %1: topic %2 again").arg(lineNo).arg(number);
                current = nullptr;
                continue;
            }
            file.topics.push_back(
                HelpTopic{number, blank < 0 ? QString() : rest.mid(blank + 1).trimmed(), {}, {}});
            // Adding a topic may move the others in memory, so the pointer is taken afresh after
            // each push_back.
            current = &file.topics.back();
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) continue;
        if (!current) continue; // text before the first topic is a comment
        if (line.startsWith(kKeywordsTag)) {
            // Several keyword lines in one topic add up, and empty entries between commas are left
            // out.
            for (const QString &word : line.mid(kKeywordsTag.size()).split(QLatin1Char(',')))
                if (!word.trimmed().isEmpty()) current->keywords << word.trimmed();
            continue;
        }
        current->lines << line;
    }
    // Blank lines that set a topic off from the next heading are not part of its body.
    for (HelpTopic &topic : file.topics)
        while (!topic.lines.isEmpty() && topic.lines.last().trimmed().isEmpty())
            topic.lines.removeLast();
    return file;
}

bool LoadHelpFile(const QString &path, HelpFile &file, QString &error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        // The system's own reason comes in English; the user reads Japanese.
        error = QFile::exists(path) ? QStringLiteral("ファイルを読み取れません。")
                                    : QStringLiteral("ファイルがありません。");
        return false;
    }
    // Problems found in parsing do not make the load fail; they stay in file.problems. If the file
    // cannot be opened, the caller's HelpFile is left unchanged.
    file = ParseHelpText(QString::fromUtf8(in.readAll()));
    error.clear();
    return true;
}

std::vector<const HelpTopic *> FindTopics(const HelpFile &file, const QString &query) {
    // Folding comes before splitting because it turns the full-width blank into a plain one, so
    // that separates words too. With no words holdsAll is true for each topic, and all are
    // returned in file order.
    const QStringList words = Folded(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto holdsAll = [&words](const QString &text) {
        for (const QString &word : words)
            if (!text.contains(word)) return false;
        return true;
    };
    // The topic about the words before the topics that only mention them: title
    // first, then title and keywords, then the whole text; file order within each.
    std::vector<std::pair<int, const HelpTopic *>> found;
    for (const HelpTopic &topic : file.topics) {
        const QString title = Folded(topic.title);
        // The line feeds keep a word from matching across the end of one field and the start of
        // the next.
        const QString named =
            title + QLatin1Char('\n') + Folded(topic.keywords.join(QLatin1Char('\n')));
        const QString whole =
            named + QLatin1Char('\n') + Folded(topic.lines.join(QLatin1Char('\n')));
        if (holdsAll(title))
            found.emplace_back(0, &topic);
        else if (holdsAll(named))
            found.emplace_back(1, &topic);
        else if (holdsAll(whole))
            found.emplace_back(2, &topic);
    }
    // The sort must be stable, as only the rank is compared and file order has to survive within
    // it.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<const HelpTopic *> topics;
    topics.reserve(found.size());
    for (const auto &f : found)
        topics.push_back(f.second);
    return topics;
}

QString TopicHtml(const HelpTopic &topic, const HelpFile *file) {
    QString html = QStringLiteral("<h2>%1</h2>\n").arg(topic.title.toHtmlEscaped());
    // The block now open in the HTML. Lines of the same kind continue it and another kind closes
    // it first, so "- a", "- b", "c" give one list of two items and then a paragraph.
    enum class Block { None, Paragraph, List, Pre } block = Block::None;
    auto close = [&] {
        switch (block) {
        case Block::Paragraph:
            html += QStringLiteral("</p>\n");
            break;
        case Block::List:
            html += QStringLiteral("</ul>\n");
            break;
        case Block::Pre:
            html += QStringLiteral("</pre>\n");
            break;
        case Block::None:
            break;
        }
        block = Block::None;
    };
    for (const QString &line : topic.lines) {
        // Tested first, so a line of blanks only ends a block and does not count as preformatted.
        if (line.trimmed().isEmpty()) {
            close();
        } else if (line.startsWith(QStringLiteral("- "))) {
            if (block != Block::List) {
                close();
                html += QStringLiteral("<ul>\n");
                block = Block::List;
            }
            html += QStringLiteral("<li>%1</li>\n").arg(LinkedHtml(line.mid(2), file));
        } else if (line.startsWith(QStringLiteral("  "))) {
            if (block != Block::Pre) {
                close();
                html += QStringLiteral("<pre>");
                block = Block::Pre;
            } else {
                // The line feed goes in front of each further line, so the block does not end in
                // an empty one.
                html += QLatin1Char('\n');
            }
            // Preformatted lines are only escaped; "[[N]]" stays as text there.
            html += line.mid(2).toHtmlEscaped();
        } else {
            if (block != Block::Paragraph) {
                close();
                html += QStringLiteral("<p>");
                block = Block::Paragraph;
            } else {
                html += QStringLiteral("<br>");
            }
            html += LinkedHtml(line, file);
        }
    }
    // The last block has no blank line after it to close it.
    close();
    return html;
}

} // namespace qm::viewer
