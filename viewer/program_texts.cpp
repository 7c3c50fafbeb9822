/*
 * Builds the caption from the program's name and version, and the runtime error text from an
 * error's number and description.
 */
#include "viewer/program_texts.h"

#include <string>

#include "viewer/ui_text.h"

namespace qm::viewer {

com::Text ProgramCaption() {
    return com::Text(kProgramName) + u" Ver " + com::FromUtf8(QM_VERSION_TEXT);
}

com::Text RuntimeErrorText(const com::Error &e) {
    return Format(kRuntimeErrorPattern, {com::FromUtf8(std::to_string(e.number()))}) + u"\n\n" +
           e.description();
}

} // namespace qm::viewer
