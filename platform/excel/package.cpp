#include "platform/excel/package.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "platform/com/fold.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace L = layout;

// One entry of a relationship list. `external` is set just for the exact TargetMode "External";
// without that attribute the target counts as a part of the package.
struct Relationship {
    std::string type, target;
    bool external = false;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = com::FoldAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void Quiet(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}
void QuietPrint(const gchar *) {}
void QuietXml(void *, xmlErrorPtr) {}
void QuietXmlGeneric(void *, const char *, ...) {}

// libgsf, glib and libxml2 set up before the first call into them, their own messages
// about a damaged file silenced: the reader reports the damage itself, as an error naming
// the file. libgsf logs from files of no domain of their own (the default domain) and
// prints some findings with g_printerr; glib's own checks fail under it on damaged input.
// libxml2's handlers are the calling thread's, so each read sets them again.
void SetUpLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        const auto levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                        G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        for (const char *domain : {static_cast<const char *>(nullptr), "libgsf", "libgsf:zip",
                                   "GLib", "GLib-GObject", "GLib-GIO"})
            g_log_set_handler(domain, levels, Quiet, nullptr);
        g_set_printerr_handler(QuietPrint);
        gsf_init();
        xmlInitParser();
    });
    xmlSetStructuredErrorFunc(nullptr, QuietXml);
    xmlSetGenericErrorFunc(nullptr, QuietXmlGeneric);
}

// One folder of the ZIP package, through libgsf's GsfInfileZip: child folders and
// whole parts by name.
class Folder {
public:
    // Takes over the caller's reference, which the destructor gives back. Folder can be moved but
    // not copied, because two owners of one reference would release it twice; a moved-from Folder
    // holds null.
    explicit Folder(GsfInfile *owned) noexcept : infile_(owned) {}
    Folder(Folder &&o) noexcept : infile_(o.infile_) { o.infile_ = nullptr; }
    Folder &operator=(Folder &&) = delete;
    Folder(const Folder &) = delete;
    ~Folder() {
        if (infile_) g_object_unref(infile_);
    }

    std::optional<Folder> ChildFolder(std::string_view name) const {
        auto *child = Child(name);
        if (!child) return std::nullopt;
        // libgsf answers -1 children for a part.
        if (!GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
            // Child handed over a new reference, so this exit has to drop it; on success the
            // returned Folder takes it instead.
            g_object_unref(child);
            return std::nullopt;
        }
        return Folder(GSF_INFILE(child));
    }

    // A part's whole content; one that claims or inflates to more than kMaxPartSize,
    // or cannot be inflated whole, raises Corrupt. An XML part (`xmlPart`, its whole
    // name) past kMaxXmlPartSize is too large.
    std::optional<std::string> ReadPart(std::string_view name,
                                        std::optional<std::string_view> xmlPart) const {
        auto *child = Child(name);
        if (!child) return std::nullopt;
        struct Unref {
            GsfInput *p;
            ~Unref() { g_object_unref(p); }
        } hold{child};
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0)
            return std::nullopt;
        const gsf_off_t size = gsf_input_size(child);
        if (xmlPart && size >= 0 && static_cast<uint64_t>(size) > L::kMaxXmlPartSize)
            Fail(ReadFault::TooLarge,
                 {com::FaultKind::XmlPartTooLarge,
                  {*xmlPart,
                   com::Fault::Arg::Number(static_cast<long long>(L::kMaxXmlPartSize >> 20))}});
        if (size < 0 || static_cast<uint64_t>(size) > L::kMaxPartSize)
            Corrupt(
                {com::FaultKind::PartOverLimit,
                 {name, com::Fault::Arg::Number(static_cast<long long>(L::kMaxPartSize >> 20))}});
        std::string bytes(static_cast<size_t>(size), '\0');
        constexpr size_t kPiece = 64 * 1024;
        for (size_t done = 0; done < bytes.size();) {
            const size_t n = std::min(kPiece, bytes.size() - done);
            if (!gsf_input_read(child, n, reinterpret_cast<guint8 *>(bytes.data() + done)))
                Corrupt({com::FaultKind::PartDamaged, {name}});
            done += n;
        }
        return bytes;
    }

    // True for a folder as well as for a part. The pointer is only compared with null after its
    // release, not followed.
    bool Has(std::string_view name) const {
        auto *child = Child(name);
        if (child) g_object_unref(child);
        return child != nullptr;
    }

private:
    GsfInput *Child(std::string_view name) const { // a new reference, or null
        const std::string wanted(name);
        if (GsfInput *exact = gsf_infile_child_by_name(infile_, wanted.c_str())) return exact;
        const int count = gsf_infile_num_children(infile_);
        for (int i = 0; i < count; ++i) {
            const char *childName = gsf_infile_name_by_index(infile_, i);
            // Entry names compare without regard to case in a ZIP folder too, as they did
            // when the package's folders were read through the compound file's rules.
            if (!childName || !com::EqualsNoCase(childName, name)) continue;
            // An entry that is listed but cannot be opened has lost its data.
            if (GsfInput *child = gsf_infile_child_by_index(infile_, i)) return child;
            Corrupt({com::FaultKind::PartDamaged, {wanted}});
        }
        return nullptr;
    }

    GsfInfile *infile_;
};

Folder OpenZip(std::string_view bytes) {
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.data()),
                                           static_cast<gsf_off_t>(bytes.size()), FALSE);
    if (!input) Corrupt(com::FaultKind::ZipUnreadable);
    GError *error = nullptr;
    GsfInfile *zip = gsf_infile_zip_new(input, &error);
    g_object_unref(input);
    if (error) g_error_free(error);
    if (!zip) Corrupt(com::FaultKind::ZipDamaged);
    return Folder(zip);
}

// Calls `use(folder, leaf)` with the folder that holds the part of that name
// (from the package root) and the part's last name step; nothing when a folder is absent.
template <class Use>
auto AtPart(const Folder &root, std::string_view name, Use use) -> decltype(use(root, name)) {
    // Owns the folder reached so far, while `at` points to it or to the root. For
    // "xl/workbook.xml" the loop opens "xl" and `use` gets that folder with "workbook.xml".
    std::optional<Folder> folder;
    const Folder *at = &root;
    for (size_t slash; (slash = name.find('/')) != std::string_view::npos;) {
        std::optional<Folder> next = at->ChildFolder(name.substr(0, slash));
        // The empty value of whatever `use` returns: nullopt for ReadPart, false for HasPart.
        if (!next) return {};
        // `next` had to be opened first: emplace destroys the old folder, which `at` may still
        // point to.
        folder.emplace(std::move(*next));
        at = &*folder;
        name.remove_prefix(slash + 1);
    }
    return use(*at, name);
}

std::optional<std::string> ReadPart(const Folder &root, std::string_view name) {
    return AtPart(root, name, [](const Folder &folder, std::string_view leaf) {
        return folder.ReadPart(leaf, std::nullopt);
    });
}

// An XML part, bounded by kMaxXmlPartSize.
std::optional<std::string> ReadXmlPart(const Folder &root, std::string_view name) {
    return AtPart(root, name, [name](const Folder &folder, std::string_view leaf) {
        return folder.ReadPart(leaf, name);
    });
}

bool HasPart(const Folder &root, std::string_view name) {
    return AtPart(root, name,
                  [](const Folder &folder, std::string_view leaf) { return folder.Has(leaf); });
}

// The relationships part of a part: "xl/workbook.xml" has "xl/_rels/workbook.xml.rels".
std::string RelationshipsPartOf(std::string_view part) {
    // The folder keeps its trailing slash, so a part in the root, "a.xml", gives
    // "_rels/a.xml.rels".
    const size_t slash = part.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string Attribute(xmlTextReaderPtr reader, const char *name) {
    xmlChar *value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar *>(name));
    if (!value) return {};
    std::string out(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return out;
}

bool LocalNameIs(xmlTextReaderPtr reader, const char *name) {
    return xmlStrcmp(xmlTextReaderConstLocalName(reader),
                     reinterpret_cast<const xmlChar *>(name)) == 0;
}

// The elements of an XML part, read as a stream of nodes: no tree is built, and the read stops
// at the first element past kMaxXmlElements. No network, no entity substituted, no DTD allowed.
// The root element must be `rootName`; `element` is called with each element at depth 1.
template <class Element>
void ReadXmlElements(std::string_view xml, const std::string &part, const char *rootName,
                     Element element) {
    xmlTextReaderPtr reader =
        xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!reader) Corrupt({com::FaultKind::PartXmlDamaged, {part}});
    struct Free {
        xmlTextReaderPtr reader;
        ~Free() { xmlFreeTextReader(reader); }
    } hold{reader};
    xmlTextReaderSetStructuredErrorHandler(reader, QuietXml, nullptr);
    size_t elements = 0;
    int step;
    while ((step = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        if (type == XML_READER_TYPE_DOCUMENT_TYPE) Corrupt({com::FaultKind::PartHasDtd, {part}});
        if (type != XML_READER_TYPE_ELEMENT) continue;
        if (++elements > L::kMaxXmlElements)
            Fail(ReadFault::TooLarge,
                 {com::FaultKind::XmlTooManyElements,
                  {part, com::Fault::Arg::Number(static_cast<long long>(L::kMaxXmlElements))}});
        const int depth = xmlTextReaderDepth(reader);
        if (depth == 0 && !LocalNameIs(reader, rootName))
            Corrupt({com::FaultKind::PartNotRelationships, {part}});
        if (depth == 1) element(reader);
    }
    if (step < 0) Corrupt({com::FaultKind::PartXmlDamaged, {part}});
    if (elements == 0) Corrupt({com::FaultKind::PartNotRelationships, {part}});
}

std::vector<Relationship> ParseRelationships(std::string_view xml, const std::string &part) {
    std::vector<Relationship> out;
    ReadXmlElements(xml, part, "Relationships", [&](xmlTextReaderPtr reader) {
        if (!LocalNameIs(reader, "Relationship")) return;
        Relationship r;
        r.type = Attribute(reader, "Type");
        r.target = Attribute(reader, "Target");
        r.external = Attribute(reader, "TargetMode") == "External";
        out.push_back(std::move(r));
    });
    return out;
}

// The content type [Content_Types].xml gives a part: its Override, else the Default of its
// extension; empty when it gives none.
std::string ContentTypeOf(std::string_view xml, std::string_view part) {
    std::string byOverride, byDefault;
    const size_t dot = part.rfind('.');
    const std::string extension =
        dot == std::string_view::npos ? std::string() : com::LowerAscii(part.substr(dot + 1));
    const std::string name = "/" + com::LowerAscii(part);
    ReadXmlElements(xml, L::kContentTypesPart, "Types", [&](xmlTextReaderPtr reader) {
        if (LocalNameIs(reader, "Override") &&
            com::LowerAscii(Attribute(reader, "PartName")) == name)
            byOverride = Attribute(reader, "ContentType");
        else if (LocalNameIs(reader, "Default") &&
                 com::LowerAscii(Attribute(reader, "Extension")) == extension)
            byDefault = Attribute(reader, "ContentType");
    });
    return byOverride.empty() ? byDefault : byOverride;
}

// The program a main part is for: its content type names it ("...wordprocessingml...",
// "application/vnd.ms-powerpoint...", "...visio..."); where the package has no content type
// for it, the folder that the Office programs keep it in.
com::OfficeHost HostOfMainPart(std::string_view contentType, std::string_view part) {
    const std::string type = com::LowerAscii(contentType);
    const auto has = [&](std::string_view word) { return type.find(word) != std::string::npos; };
    if (has("wordprocessingml") || has("ms-word")) return com::OfficeHost::Word;
    if (has("presentationml") || has("ms-powerpoint")) return com::OfficeHost::PowerPoint;
    if (has("spreadsheetml") || has("ms-excel")) return com::OfficeHost::Excel;
    if (has("visio")) return com::OfficeHost::Visio;
    const std::string folder = com::LowerAscii(part.substr(0, part.find('/')));
    if (folder == "word") return com::OfficeHost::Word;
    if (folder == "ppt") return com::OfficeHost::PowerPoint;
    if (folder == "xl") return com::OfficeHost::Excel;
    if (folder == "visio") return com::OfficeHost::Visio;
    // Nothing names it: taken as a workbook, as packages always were.
    return com::OfficeHost::Excel;
}

// The first internal relationship in list order wins, whichever of `types` it matches; types
// compare exactly, with case. The result points into `rels`, which must outlive it.
const Relationship *FindRelationship(const std::vector<Relationship> &rels,
                                     std::initializer_list<std::string_view> types) {
    for (const Relationship &r : rels) {
        if (r.external) continue;
        for (std::string_view type : types)
            if (r.type == type) return &r;
    }
    return nullptr;
}

// Follows one relationship to its part's name, refusing a step back to a part
// already followed (a damaged or hostile package could otherwise lead in a circle).
std::string Follow(const Relationship &r, std::string_view from, std::set<std::string> &followed) {
    std::optional<std::string> part = ResolvePartName(from, r.target);
    if (!part || part->empty()) Corrupt({com::FaultKind::RelationshipOutside, {r.target}});
    // Part names compare without regard to ASCII case (OPC).
    if (!followed.insert(com::LowerAscii(*part)).second)
        Corrupt({com::FaultKind::RelationshipsLoop, {*part}});
    return *part;
}

} // namespace

// Gives a name without a leading slash, or nullopt when ".." climbs above the root. From
// "xl/workbook.xml", "vbaProject.bin" becomes "xl/vbaProject.bin" and "../a/b%20c.bin#x" becomes
// "a/b c.bin". The result can be empty, which Follow rejects.
std::optional<std::string> ResolvePartName(std::string_view sourcePart, std::string_view target) {
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        // "%41" becomes 4 * 16 + 1 = 65, "A"; a percent sign without two hex digits after it stays
        // as it is. Decoding comes before the split into steps, so an encoded slash or ".." is
        // subject to the same rules as a plain one.
        if (target[i] == '%' && i + 2 < target.size() && HexDigit(target[i + 1]) >= 0 &&
            HexDigit(target[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexDigit(target[i + 1]) * 16 + HexDigit(target[i + 2])));
            i += 2;
        } else if (target[i] == '#') {
            break; // a fragment names a place inside the part
        } else {
            decoded.push_back(target[i] == '\\' ? '/' : target[i]);
        }
    }
    std::vector<std::string> steps;
    // Applies a path to `steps`: empty steps and "." are dropped, ".." removes the last step. It
    // runs for the source's folder and then for the target, so the target's ".." can climb out of
    // that folder.
    auto push = [&](std::string_view path) -> bool {
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view step = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (step.empty() || step == ".") continue;
            if (step == "..") {
                if (steps.empty()) return false;
                steps.pop_back();
            } else {
                steps.emplace_back(step);
            }
        }
        return true;
    };
    // A target with a leading slash starts from the root. Otherwise the source's folder goes
    // first, without its file name; a source without a slash adds nothing.
    if (!decoded.starts_with('/')) {
        const size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos && !push(sourcePart.substr(0, slash)))
            return std::nullopt;
    }
    if (!push(decoded)) return std::nullopt;
    std::string out;
    for (const std::string &s : steps) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

PackageVba ReadVbaProjectPart(std::string_view packageBytes, bool locateOnly) {
    SetUpLibraries();
    const Folder root = OpenZip(packageBytes);
    std::set<std::string> followed{com::LowerAscii(L::kPackageRelationships)};

    const std::optional<std::string> packageRels = ReadXmlPart(root, L::kPackageRelationships);
    if (!packageRels) Corrupt({com::FaultKind::PackageLacks, {L::kPackageRelationships}});
    const std::vector<Relationship> fromPackage =
        ParseRelationships(*packageRels, L::kPackageRelationships);
    const Relationship *toMain = FindRelationship(
        fromPackage, {L::kRelOfficeDocument, L::kRelOfficeDocumentStrict, L::kRelVisioDocument});
    if (!toMain) Corrupt(com::FaultKind::NoWorkbookRelationship);
    const std::string main = Follow(*toMain, "", followed);
    if (!HasPart(root, main)) Corrupt({com::FaultKind::WorkbookPartMissing, {main}});

    PackageVba out;
    std::string mainType;
    try {
        if (const std::optional<std::string> types = ReadXmlPart(root, L::kContentTypesPart))
            mainType = ContentTypeOf(*types, main);
    } catch (const ReadError &) {
        // Only the kind of document is lost: the folder of its part still names it.
    }
    out.host = HostOfMainPart(mainType, main);
    if (toMain->type == L::kRelVisioDocument) out.host = com::OfficeHost::Visio;

    const std::string mainRelsName = RelationshipsPartOf(main);
    if (!followed.insert(com::LowerAscii(mainRelsName)).second)
        Corrupt({com::FaultKind::RelationshipsLoop, {mainRelsName}});
    const std::optional<std::string> mainRels = ReadXmlPart(root, mainRelsName);
    if (!mainRels) return out; // a document that refers to nothing has no macros
    const std::vector<Relationship> fromMain = ParseRelationships(*mainRels, mainRelsName);
    const Relationship *toVba = FindRelationship(fromMain, {L::kRelVbaProject});
    if (!toVba) return out;
    const std::string vba = Follow(*toVba, main, followed);
    if (locateOnly) {
        if (!HasPart(root, vba)) Corrupt({com::FaultKind::VbaPartMissing, {vba}});
        out.found = true;
        return out;
    }
    out.part = ReadPart(root, vba);
    if (!out.part) Corrupt({com::FaultKind::VbaPartMissing, {vba}});
    out.found = true;
    return out;
}

} // namespace qm::xls
