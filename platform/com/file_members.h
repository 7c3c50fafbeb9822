#pragma once
// The by-name members every project and analyzer class answers about its file: FileName (get
// and let), FilePath and FileTitle, over the class's own functions of those names.

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace qm::com {

template <class T> struct FileMembers {
    static constexpr Member<T> kNameGet{"FileName", CallKind::PropertyGet,
                                        [](T &self, Args &) { return Variant(self.FileName()); }};
    static constexpr Member<T> kNameLet{"FileName", CallKind::PropertyLet, [](T &self, Args &args) {
                                            self.SetFileName(args.Value().ToText());
                                            return Variant();
                                        }};
    static constexpr Member<T> kPath{"FilePath", CallKind::PropertyGet,
                                     [](T &self, Args &) { return Variant(self.FilePath()); }};
    static constexpr Member<T> kTitle{"FileTitle", CallKind::PropertyGet,
                                      [](T &self, Args &) { return Variant(self.FileTitle()); }};
};

} // namespace qm::com
