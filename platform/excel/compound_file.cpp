#include "platform/excel/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <mutex>

#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

// Directory entry names compare without regard to case in a compound file;
// writers other than Excel spell "Workbook" and "dir" differently.
bool SameEntryName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

void Quiet(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

} // namespace

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        for (const char *domain : {"libgsf", "libgsf:msole", "libgsf:zip"})
            g_log_set_handler(domain,
                              static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING |
                                                          G_LOG_LEVEL_CRITICAL |
                                                          G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                              Quiet, nullptr);
    });
}

Storage::~Storage() {
    if (infile_) g_object_unref(infile_);
}

void *Storage::Child(std::string_view name) const {
    const std::string wanted(name);
    if (GsfInput *exact = gsf_infile_child_by_name(infile_, wanted.c_str())) return exact;
    const int count = gsf_infile_num_children(infile_);
    for (int i = 0; i < count; ++i) {
        const char *childName = gsf_infile_name_by_index(infile_, i);
        if (!childName || !SameEntryName(childName, name)) continue;
        // An entry that is listed but cannot be opened has lost its sectors.
        if (GsfInput *child = gsf_infile_child_by_index(infile_, i)) return child;
        Corrupt("ストリーム \"" + wanted + "\" が途中で切れています");
    }
    return nullptr;
}

std::optional<Storage> Storage::ChildStorage(std::string_view name) const {
    auto *child = static_cast<GsfInput *>(Child(name));
    if (!child) return std::nullopt;
    // libgsf answers -1 children for a stream.
    if (!GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
        g_object_unref(child);
        return std::nullopt;
    }
    return Storage(GSF_INFILE(child), limit_, inflated_);
}

std::optional<std::string> Storage::ReadStream(std::string_view name) const {
    auto *child = static_cast<GsfInput *>(Child(name));
    if (!child) return std::nullopt;
    struct Unref {
        GsfInput *p;
        ~Unref() { g_object_unref(p); }
    } hold{child};
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0)
        return std::nullopt;

    const gsf_off_t size = gsf_input_size(child);
    if (size < 0 || static_cast<uint64_t>(size) > limit_)
        Corrupt((inflated_ ? "パーツ \"" : "ストリーム \"") + std::string(name) +
                (inflated_ ? "\" は展開すると " + std::to_string(limit_ >> 20) + " MiB を超えます"
                           : "\" の長さがファイルより大きくなっています"));
    std::string bytes(static_cast<size_t>(size), '\0');
    constexpr size_t kPiece = 64 * 1024;
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(kPiece, bytes.size() - done);
        if (!gsf_input_read(child, n, reinterpret_cast<guint8 *>(bytes.data() + done)))
            Corrupt(
                (inflated_ ? "パーツ \"" : "ストリーム \"") + std::string(name) +
                (inflated_ ? "\" が壊れているか、途中で切れています" : "\" が途中で切れています"));
        done += n;
    }
    return bytes;
}

bool Storage::Has(std::string_view name) const {
    auto *child = static_cast<GsfInput *>(Child(name));
    if (child) g_object_unref(child);
    return child != nullptr;
}

Storage OpenCompoundFile(std::string_view bytes) {
    InitGsf();
    if (!bytes.starts_with(layout::kCompoundFileSignature))
        Fail(ReadFault::NotCompoundFile, "OLE2 複合ドキュメントではありません");
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.data()),
                                           static_cast<gsf_off_t>(bytes.size()), FALSE);
    if (!input) Fail(ReadFault::NotCompoundFile, "OLE2 複合ドキュメントではありません");
    GError *error = nullptr;
    GsfInfile *infile = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (error) g_error_free(error);
    if (!infile) Corrupt("複合ドキュメントが壊れているか、途中で切れています");
    // No stream can be longer than the file that holds it.
    return Storage(infile, bytes.size(), false);
}

} // namespace qm::xls
