// The requests on the code: each turns the protocol's parameters into the
// workspace's terms, asks the client core, and turns its answer into the protocol's.
#include <algorithm>
#include <charconv>
#include <functional>

#include "tools/qmls/server.h"
#include "tools/qmls/uri.h"

namespace qm::qmls {
namespace {

using client::CodeKind;

// The protocol's SymbolKind numbers.
enum LspSymbol : int {
    // Only the numbers SymbolKindOf returns are listed. They go to the client as they stand, so a
    // value here can't be renumbered.
    kModule = 2,
    kClass = 5,
    kMethod = 6,
    kProperty = 7,
    kField = 8,
    kEnum = 10,
    kFunction = 12,
    kVariable = 13,
    kConstant = 14,
    kObject = 19,
    kEnumMember = 22,
    kStruct = 23,
    kEvent = 24,
};

// Says what the outline, the symbol search and the call items show as an entry's icon. classMember
// changes the answer for modules and procedures only: a Module gives 5 (class) with it and 2
// without, a Sub 6 (method) or 12 (function).
int SymbolKindOf(CodeKind kind, bool classMember) {
    switch (kind) {
    case CodeKind::Module:
        return classMember ? kClass : kModule;
    case CodeKind::Sub:
    case CodeKind::Function:
        return classMember ? kMethod : kFunction;
    case CodeKind::PropertyGet:
    case CodeKind::PropertyLet:
    case CodeKind::PropertySet:
        return kProperty;
    case CodeKind::Variable:
    case CodeKind::Parameter:
    case CodeKind::LocalVariable:
        return kVariable;
    case CodeKind::Constant:
    case CodeKind::LocalConstant:
        return kConstant;
    case CodeKind::Type:
        return kStruct;
    case CodeKind::TypeField:
        return kField;
    case CodeKind::Enum:
        return kEnum;
    case CodeKind::EnumMember:
        return kEnumMember;
    case CodeKind::Declare:
        return kFunction;
    case CodeKind::Event:
        return kEvent;
    case CodeKind::Control:
        return kObject;
    }
    // Reached only by a value outside the cases above. With no default label, a compiler can warn
    // when a new CodeKind has no case.
    return kVariable;
}

// A required member of a request's parameters. The test comes first because operator[] on a const
// json has undefined behaviour for an absent key; here the client gets an invalid-params error
// instead. The result refers into the object passed in and lives no longer than it.
const json &Field(const json &object, const char *name) {
    if (!object.is_object() || !object.contains(name))
        throw RequestError{rpc::kInvalidParams, std::string("missing \"") + name + "\""};
    return object[name];
}

} // namespace

// SemanticTokens sends a token's type as the enumerator's number, so an entry's index here must
// equal it: "keyword" is 0, "comment" 1, "string" 2. A name added in the middle shifts all that
// follow.
const std::vector<std::string> &TokenTypeNames() {
    // In the order of client::CodeTokenType.
    static const std::vector<std::string> kNames{
        "keyword",  "comment",   "string",    "number", "macro", "function",   "method", "property",
        "variable", "parameter", "namespace", "class",  "enum",  "enumMember", "struct", "event"};
    return kNames;
}

// The outline of one document in one of two shapes, chosen by hierarchicalSymbols_: a tree with
// nested children, or a flat list with locations.
json Server::DocumentSymbols(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    const std::vector<client::OutlineItem> items = client::Outline(*ws_, f);
    json out = json::array();
    if (hierarchicalSymbols_) {
        // A std::function rather than auto, since the lambda calls itself by name for the
        // children.
        std::function<json(const client::OutlineItem &)> item = [&](const client::OutlineItem &i) {
            json j{{"name", com::ToUtf8(i.name)},
                   {"kind", SymbolKindOf(i.kind, i.classMember)},
                   {"range", Range(f, i.range)},
                   {"selectionRange", Range(f, i.selection)}};
            // Detail and children are left out when empty, so a leaf carries just its four fixed
            // members.
            if (!i.detail.empty()) j["detail"] = com::ToUtf8(i.detail);
            if (!i.children.empty()) {
                j["children"] = json::array();
                for (const client::OutlineItem &c : i.children)
                    j["children"].push_back(item(c));
            }
            return j;
        };
        for (const client::OutlineItem &i : items)
            out.push_back(item(i));
        return out;
    }
    // Flat, for clients without the tree: members name their Type or Enum.
    const std::string uri = UriOf(f);
    // A parent comes before its own children. This form goes one level down, whereas the tree
    // above follows children to any depth.
    for (const client::OutlineItem &i : items) {
        out.push_back({{"name", com::ToUtf8(i.name)},
                       {"kind", SymbolKindOf(i.kind, i.classMember)},
                       {"location", {{"uri", uri}, {"range", Range(f, i.range)}}}});
        for (const client::OutlineItem &c : i.children)
            out.push_back({{"name", com::ToUtf8(c.name)},
                           {"kind", SymbolKindOf(c.kind, c.classMember)},
                           {"containerName", com::ToUtf8(i.name)},
                           {"location", {{"uri", uri}, {"range", Range(f, c.range)}}}});
    }
    return out;
}

// Searches the whole workspace, so no document is named in the parameters. The limit of 500 is
// passed to the search itself, which keeps the answer to a short query from growing with the
// workspace.
json Server::WorkspaceSymbols(const json &params) {
    const json &query = Field(params, "query");
    if (!query.is_string()) throw RequestError{rpc::kInvalidParams, "the query is no string"};
    constexpr size_t kMostFound = 500;
    json out = json::array();
    for (const client::FoundSymbol &s :
         client::FindWorkspaceSymbols(*ws_, com::FromUtf8(query.get<std::string>()), kMostFound))
        out.push_back({{"name", com::ToUtf8(s.name)},
                       {"kind", SymbolKindOf(s.kind, s.classMember)},
                       {"containerName", com::ToUtf8(s.container)},
                       {"location", Location(s.place)}});
    return out;
}

// A name can have several definitions, so the answer is a list; it is an empty array, not null,
// when nothing is found.
json Server::Definition(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    json out = json::array();
    for (const client::FileRange &r :
         client::Definitions(*ws_, f, PosOf(f, Field(params, "position"))))
        out.push_back(Location(r));
    return out;
}

// Goes out as ready JSON text through Result::Text, unlike the other requests here, because the
// list can be very long. Without a context the declaration is left out.
Result Server::ReferencesOf(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    bool declaration = false;
    // Each level is tested before it is read, since the context is optional here and a const json
    // must not be indexed by an absent key.
    if (params.contains("context") && params["context"].is_object() &&
        params["context"].contains("includeDeclaration"))
        declaration = params["context"]["includeDeclaration"].get<bool>();
    return Result::Text(LocationsText(
        client::References(*ws_, f, PosOf(f, Field(params, "position")), declaration)));
}

// Writes the array piece by piece into one string. The escaped URI is kept while the file stays
// the same, so ranges grouped by file cost one escape per file; ungrouped ones still come out
// right, only slower.
std::string Server::LocationsText(const std::vector<client::FileRange> &ranges) const {
    std::string out = "[";
    std::optional<client::FileId> last;
    std::string uri;
    auto number = [&](uint32_t n) {
        char buffer[16];
        // The largest uint32_t, 4294967295, has 10 digits, so 16 bytes are enough and ec needs no
        // test.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
        out.append(buffer, end);
    };
    auto position = [&](client::FileId file, client::TextPos p) {
        out += "{\"line\":";
        number(p.line);
        out += ",\"character\":";
        // The column is held in the text's own units and must be counted again in the client's
        // encoding, which takes the line's text.
        number(client::ColumnOf(LineOf(file, p.line), p.col, encoding_));
        out += '}';
    };
    for (const client::FileRange &r : ranges) {
        if (r.file != last) {
            last = r.file;
            // dump adds the quotes, so the URI is appended without any. The replace handler puts
            // U+FFFD for bytes that are not UTF-8, where the default handler would throw.
            uri = json(UriOf(r.file)).dump(-1, ' ', false, json::error_handler_t::replace);
        }
        // A size above 1 means that something already follows the opening bracket.
        if (out.size() > 1) out += ',';
        out += "{\"uri\":";
        out += uri;
        out += ",\"range\":{\"start\":";
        position(r.file, r.range.start);
        out += ",\"end\":";
        position(r.file, r.range.end);
        out += "}}";
    }
    out += ']';
    return out;
}

// The kinds are the protocol's: 1 for text, 2 for a read, 3 for a write.
json Server::DocumentHighlights(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    json out = json::array();
    for (const client::Highlight &h :
         client::Highlights(*ws_, f, PosOf(f, Field(params, "position"))))
        out.push_back({{"range", Range(f, h.range)},
                       {"kind", h.kind == client::HighlightKind::Text   ? 1
                                : h.kind == client::HighlightKind::Read ? 2
                                                                        : 3}});
    return out;
}

// Joins code, comment and description into one text, as Markdown or plain after markdown_. Code
// and comment may each be empty and are then skipped with their line breaks; the description is
// always written. A place with nothing to show answers null.
json Server::HoverOf(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    const std::optional<client::HoverText> h =
        client::Hover(*ws_, f, PosOf(f, Field(params, "position")));
    if (!h) return nullptr;
    std::string text;
    if (markdown_) {
        if (!h->code.empty()) text += "```vb\n" + com::ToUtf8(h->code) + "\n```\n";
        if (!h->comment.empty()) text += "\n" + com::ToUtf8(h->comment) + "\n";
        text += "\n*" + com::ToUtf8(h->what) + "*";
        return json{{"contents", {{"kind", "markdown"}, {"value", text}}},
                    {"range", Range(f, h->range)}};
    }
    if (!h->code.empty()) text += com::ToUtf8(h->code) + "\n";
    if (!h->comment.empty()) text += "\n" + com::ToUtf8(h->comment) + "\n";
    text += "\n" + com::ToUtf8(h->what);
    return json{{"contents", {{"kind", "plaintext"}, {"value", text}}},
                {"range", Range(f, h->range)}};
}

// The client hands this item back in a later calls request, where CallItemOf reads "uri" and
// "data" again. The members written under "data" and those read there must therefore change
// together.
json Server::CallItemJson(const client::CallItem &item) const {
    return json{{"name", com::ToUtf8(item.name)},
                {"kind", SymbolKindOf(item.kind, item.classMember)},
                {"detail", com::ToUtf8(item.detail)},
                {"uri", UriOf(item.file)},
                {"range", Range(item.file, item.range)},
                {"selectionRange", Range(item.file, item.selection)},
                // Found again by its place, in the text's own units.
                {"data",
                 {{"line", item.selection.start.line},
                  {"col", item.selection.start.col},
                  {"moduleLevel", item.kind == CodeKind::Module}}}};
}

// Rebuilds just enough of an item to look it up: the file, the start of its selection, and the
// kind if it is the module level. The other members keep their defaults, so code using the result
// must not count on a name or a range.
client::CallItem Server::CallItemOf(const json &item) const {
    client::CallItem out;
    // The item has its "uri" at its own top level, so it can stand where a textDocument is
    // expected.
    out.file = FileOf(item);
    // The two branches give a temporary copy, which the reference keeps alive to the end of the
    // function.
    const json &data = item.contains("data") ? item["data"] : json::object();
    if (data.is_object() && data.contains("line") && data.contains("col")) {
        // These are the text's own units as CallItemJson wrote them, so they are taken without
        // conversion. The branch below reads a protocol position, which has to go through PosOf.
        out.selection.start = {data["line"].get<uint32_t>(), data["col"].get<uint32_t>()};
        if (data.contains("moduleLevel") && data["moduleLevel"].get<bool>())
            out.kind = CodeKind::Module;
    } else {
        out.selection.start = PosOf(out.file, Field(Field(item, "selectionRange"), "start"));
    }
    return out;
}

// The first step of a call hierarchy: its items come back as the "item" of Calls. Where no
// procedure is found the answer is null rather than an empty array.
json Server::PrepareCallHierarchy(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    const std::vector<client::CallItem> items =
        client::PrepareCalls(*ws_, f, PosOf(f, Field(params, "position")));
    if (items.empty()) return nullptr;
    json out = json::array();
    for (const client::CallItem &i : items)
        out.push_back(CallItemJson(i));
    return out;
}

// Serves both directions. They differ in the search asked, in the member's name ("from" or "to")
// and in the file the ranges belong to.
json Server::Calls(const json &params, bool incoming) {
    const client::CallItem item = CallItemOf(Field(params, "item"));
    json out = json::array();
    const std::vector<client::CallsOf> calls =
        incoming ? client::IncomingCalls(*ws_, item) : client::OutgoingCalls(*ws_, item);
    for (const client::CallsOf &c : calls) {
        // The calls stand in the caller's file: the item's for incoming, ours for outgoing.
        const client::FileId in = incoming ? c.item.file : item.file;
        json ranges = json::array();
        for (const client::TextRange &r : c.ranges)
            ranges.push_back(Range(in, r));
        out.push_back({{incoming ? "from" : "to", CallItemJson(c.item)}, {"fromRanges", ranges}});
    }
    return out;
}

// Lines alone are sent, with no columns. "kind" is set just for comments; other folds go without
// one.
json Server::FoldingRanges(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    json out = json::array();
    for (const client::Fold &fold : client::Folds(*ws_, f)) {
        json j{{"startLine", fold.startLine}, {"endLine", fold.endLine}};
        if (fold.kind == client::FoldKind::Comment) j["kind"] = "comment";
        out.push_back(std::move(j));
    }
    return out;
}

json Server::SemanticTokens(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    std::vector<uint32_t> data;
    uint32_t line = 0, start = 0;
    for (const client::CodeToken &t : client::CodeTokens(*ws_, f)) {
        const com::TextView text = LineOf(f, t.line);
        const uint32_t col = client::ColumnOf(text, t.col, encoding_);
        const uint32_t length = client::UnitsOf(text, t.col, t.length, encoding_);
        // Skipped before line and start are updated, so the next token is still measured from the
        // last one sent.
        if (length == 0) continue;
        data.push_back(t.line - line);
        // The start is relative only within a line; on a new line it counts from column 0.
        data.push_back(t.line == line ? col - start : col);
        data.push_back(length);
        data.push_back(static_cast<uint32_t>(t.type));
        data.push_back(t.modifiers);
        line = t.line;
        start = col;
    }
    return json{{"data", data}};
}

// Asks for a plan with an empty new name, so the place alone is judged, and answers with the range
// and present spelling for the editor to offer. A refusal becomes the request's error, with its
// text as the message.
json Server::PrepareRename(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    const client::RenamePlan plan =
        client::PlanRename(*ws_, f, PosOf(f, Field(params, "position")), {});
    if (!plan.refusal.empty()) throw RequestError{rpc::kRequestFailed, com::ToUtf8(plan.refusal)};
    return json{{"range", Range(f, plan.range)}, {"placeholder", com::ToUtf8(plan.spelling)}};
}

// Plans the rename over the workspace and returns the edits for the client to apply; no text is
// changed here.
json Server::Rename(const json &params) {
    const client::FileId f = FileOf(Field(params, "textDocument"));
    const json &newName = Field(params, "newName");
    if (!newName.is_string()) throw RequestError{rpc::kInvalidParams, "newName is no string"};
    const com::Text name = com::FromUtf8(newName.get<std::string>());
    // PrepareRename uses the empty name to ask about the place alone, so one from the client is
    // stopped before it reaches PlanRename.
    if (name.empty()) throw RequestError{rpc::kInvalidParams, "the new name is empty"};
    const client::RenamePlan plan =
        client::PlanRename(*ws_, f, PosOf(f, Field(params, "position")), name);
    if (!plan.refusal.empty()) throw RequestError{rpc::kRequestFailed, com::ToUtf8(plan.refusal)};
    std::map<client::FileId, json> byFile;
    // The edits are gathered per file, as both answer forms need them. A new map entry is a null
    // json, which push_back turns into an array.
    for (const client::RenameEdit &e : plan.edits)
        byFile[e.file].push_back({{"range", Range(e.file, e.range)}, {"newText", newName}});
    if (documentChanges_) {
        json changes = json::array();
        for (auto &[file, edits] : byFile) {
            const client::WorkspaceFile &wf = ws_->File(file);
            // The version lets the client notice edits planned on an older text. A file not open
            // in the editor has none and gets null.
            changes.push_back(
                {{"textDocument",
                  {{"uri", UriOf(file)}, {"version", wf.open ? json(wf.version) : json(nullptr)}}},
                 {"edits", edits}});
        }
        return json{{"documentChanges", changes}};
    }
    // The simpler form for clients without documentChanges: an object from URI to edits, with no
    // versions.
    json changes = json::object();
    for (auto &[file, edits] : byFile)
        changes[UriOf(file)] = edits;
    return json{{"changes", changes}};
}

// Gives a module's whole text, for documents the client can't read from disk by itself. The
// parameters carry the "uri" directly, with no textDocument around it. Each line ends with a
// newline, the last one too.
json Server::ModuleText(const json &params) {
    const client::FileId f = FileOf(params);
    std::string text;
    for (const com::Text &l : ws_->Lines(f)) {
        text += com::ToUtf8(l);
        text += "\n";
    }
    return json{{"text", text}, {"languageId", "vb"}};
}

} // namespace qm::qmls
