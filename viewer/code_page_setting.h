#pragma once
// The ANSI code page the user chose in 表示 > 文字コード, remembered in the per-user
// store. QUILLMAP_ACP, when it names a code page, holds over the remembered choice.

#include <optional>
#include <span>

#include "platform/com/text.h"

namespace qm::viewer {

struct CodePageItem {
    int codePage;
    const char16_t *caption;
};

// The menu's items, in its order; 932 first (the default).
std::span<const CodePageItem> OfferedCodePages();

// The remembered choice, when it is one the menu offers.
std::optional<int> StoredCodePage();
// Remembers the choice; false when the store cannot be written.
bool StoreCodePage(int codePage);

// At start: QUILLMAP_ACP's code page, else the remembered one, else the desktop locale's,
// else 932. Answers it.
int ApplyStartupCodePage();

} // namespace qm::viewer
