#pragma once
// Lines of a module file as its bytes in their code page, handed out by a
// record (its ProcTextBytes) so that a writer of large texts (qmdump's JSON)
// takes them without the UTF-16 text ProcText would make. Decoded, they are
// that record's ProcText.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/object.h"

namespace qm::sys {

class QM_COM_API EncodedLines final : public com::Object {
public:
    // `lines` lie in what `owner` keeps alive: from a line's start to a line's
    // end (without its end mark), as DecodeLines takes them. `crlfOnly`: every
    // end mark is CR LF.
    EncodedLines(std::shared_ptr<const void> owner, std::string_view lines, int codePage,
                 bool crlfOnly) noexcept
        : owner_(std::move(owner)), lines_(lines), codePage_(codePage), crlfOnly_(crlfOnly) {}

    // The decoded text as a quoted JSON string: the same bytes as the UTF-16
    // text DecodeLines gives, written with json::Put*.
    void AppendJson(std::string &out) const;
    // The same, `spill` called now and then as the text grows (about every
    // megabyte, and at line ends), for a writer that writes out what `out` holds
    // rather than hold a long text whole.
    void AppendJson(std::string &out, const std::function<void()> &spill) const;

    // The lines' bytes and their code page, for a reader that decodes only some.
    std::string_view Bytes() const noexcept { return lines_; }
    int CodePage() const noexcept { return codePage_; }

protected:
    ~EncodedLines() override;
    // No members by name: a reader in the process takes the object by its type.
    bool DoInvoke(std::string_view member, com::CallKind kind, com::Args &args,
                  com::Variant &result) override;

private:
    std::shared_ptr<const void> owner_;
    std::string_view lines_;
    int codePage_;
    bool crlfOnly_;
};

} // namespace qm::sys
