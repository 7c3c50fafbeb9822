/*
 * Builds the program's caption and its unhandled-error text, the latter from a translated heading,
 * a blank line and the description.
 */
#include "client/program_texts.h"

#include <string>

#include "client/ui_text.h"

namespace qm::client {

com::Text ProgramCaption() {
    return com::Text(kProgramName) + u" Ver " + com::FromUtf8(QM_VERSION_TEXT);
}

com::Text RuntimeErrorText(const com::Error &e) {
    return TrFormat(kRuntimeErrorPattern, {com::FromUtf8(std::to_string(e.number()))}) + u"\n\n" +
           ShownDescription(e);
}

} // namespace qm::client
