#pragma once
// The program's own name and the texts made from it.

#include "platform/com/error.h"
#include "platform/com/text.h"

namespace qm::client {

// The caption of its message boxes and the application name of its stored settings.
inline constexpr char16_t kProgramName[] = u"Quill Map";

// "Quill Map Ver 0.40": the name with the project's version.
com::Text ProgramCaption();

// An error nobody handled, as VB's runtime showed it: "実行時エラー 'n':" and the
// description, in the interface's language (ui_text.h).
com::Text RuntimeErrorText(const com::Error &e);
inline constexpr char16_t kRuntimeErrorPattern[] = u"実行時エラー '%1':";

} // namespace qm::client
