/*
 * Turns Japanese interface texts into the shown language through one lookup held for the whole
 * process. Whether a lookup is set also picks the language of fault texts. It is read without a
 * lock, so it has to be installed before other threads ask for texts.
 */
#include "client/ui_text.h"

#include <utility>
#include <vector>

namespace qm::client {
namespace {

TextLookup &Lookup() {
    static TextLookup lookup;
    return lookup;
}

} // namespace

void SetTextLookup(TextLookup lookup) {
    Lookup() = std::move(lookup);
}

com::Text Tr(com::TextView japanese) {
    if (Lookup())
        if (std::optional<com::Text> t = Lookup()(japanese)) return std::move(*t);
    return com::Text(japanese);
}

com::Text Format(com::TextView pattern, std::initializer_list<com::TextView> args) {
    return com::FillPattern(pattern, args.begin(), args.size());
}

com::Text TrFormat(com::TextView pattern, std::initializer_list<com::TextView> args) {
    return Format(Tr(pattern), args);
}

com::Text TranslateShownLine(com::TextView line) {
    return Tr(line);
}

com::Text TranslateShownLines(com::TextView text) {
    if (!Lookup()) return com::Text(text);
    com::Text out;
    for (size_t start = 0;;) {
        const size_t lf = text.find(u'\n', start);
        const com::TextView line =
            text.substr(start, lf == com::TextView::npos ? com::TextView::npos : lf - start);
        // The line is looked up without its trailing blanks and CR, so "OK \r" finds the row of
        // "OK"; the part cut off is put back after it.
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\r'))
            --end;
        if (end > 0) out += TranslateShownLine(line.substr(0, end));
        out += line.substr(end);
        // A text that ends in LF has an empty last line, which adds nothing, so the number of line
        // ends stays the same.
        if (lf == com::TextView::npos) return out;
        out += u'\n';
        start = lf + 1;
    }
}

com::Text ShownFault(const com::Fault &fault) {
    if (!Lookup()) return com::FaultText(fault, com::FaultLanguage::Japanese);
    return com::FaultText(fault, com::FaultLanguage::English, TranslateShownLines);
}

com::Text ShownDescription(const com::Error &e) {
    if (const com::Fault *fault = e.fault()) return ShownFault(*fault);
    return TranslateShownLines(e.description());
}

} // namespace qm::client
