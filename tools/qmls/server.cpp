/*
 * Answers the editor's JSON-RPC messages about a workspace of Basic code. Handle parses one
 * message, Dispatch parts requests from notifications, and what is to be sent gathers in an Out
 * list that goes out in order. The initialize request comes first and settles the root, the
 * position encoding and what the client can do; the folder itself is read once, by EnsureLoaded,
 * when a later message first needs it. Loading queues files in idle_, and IdleWork publishes their
 * diagnostics in batches while no input waits. Opening, changing or closing a document updates the
 * workspace and publishes that file again.
 */
#include "tools/qmls/server.h"

#include <chrono>
#include <new>

#include "client/ui_text.h"
#include "platform/system/native_path.h"
#include "tools/qmls/uri.h"

namespace qm::qmls {
namespace {

constexpr char kVersion[] = QM_VERSION_TEXT;

std::string Dump(const json &j) {
    // Bytes that aren't valid UTF-8 become the replacement character; with the library's default
    // handler, dump would throw on them instead.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json ErrorJson(int code, std::string_view message) {
    return json{{"code", code}, {"message", message}};
}

std::string Response(const json &id, const json &result) {
    return Dump(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

std::string ErrorResponse(const json &id, int code, std::string_view message) {
    return Dump(json{{"jsonrpc", "2.0"}, {"id", id}, {"error", ErrorJson(code, message)}});
}

std::string Notify(std::string_view method, const json &params) {
    return Dump(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

std::string LogMessage(int type, std::string_view text) {
    return Notify("window/logMessage", json{{"type", type}, {"message", text}});
}

// A member of an object, or an error answer naming it.
const json &Member(const json &object, const char *name) {
    // Must come before the lookup: operator[] on a const object has no defined result for an
    // absent key. The reference returned points into the caller's object and lives no longer than
    // it.
    if (!object.is_object() || !object.contains(name))
        throw RequestError{rpc::kInvalidParams, std::string("missing \"") + name + "\""};
    return object[name];
}

// Follows the path one key at a time. A missing step, a step that is no object or a last value
// that is no boolean counts as false, so capabilities the client leaves out are simply off.
bool Flag(const json &j, std::initializer_list<const char *> path) {
    const json *at = &j;
    for (const char *p : path) {
        if (!at->is_object() || !at->contains(p)) return false;
        at = &(*at)[p];
    }
    return at->is_boolean() && at->get<bool>();
}

const char *EncodingName(client::PositionEncoding e) {
    switch (e) {
    case client::PositionEncoding::Utf8:
        return "utf-8";
    case client::PositionEncoding::Utf32:
        return "utf-32";
    case client::PositionEncoding::Utf16:
        return "utf-16";
    }
    return "utf-16";
}

// A position as the editor counts it, not yet in the text's units.
client::TextPos RawPos(const json &position) {
    const json &line = Member(position, "line"), &character = Member(position, "character");
    // The sign is checked on the signed value, before the unsigned reads below, where -1 would
    // turn into a huge number.
    if (!line.is_number_integer() || !character.is_number_integer() || line.get<int64_t>() < 0 ||
        character.get<int64_t>() < 0)
        throw RequestError{rpc::kInvalidParams, "a position is not two unsigned numbers"};
    return {static_cast<uint32_t>(std::min<uint64_t>(line.get<uint64_t>(), UINT32_MAX)),
            static_cast<uint32_t>(std::min<uint64_t>(character.get<uint64_t>(), UINT32_MAX))};
}

// Names not known here give nullopt, so Initialize can go on to the client's next choice.
std::optional<client::PositionEncoding> EncodingNamed(const json &name) {
    if (!name.is_string()) return std::nullopt;
    const std::string n = name.get<std::string>();
    if (n == "utf-16") return client::PositionEncoding::Utf16;
    if (n == "utf-8") return client::PositionEncoding::Utf8;
    if (n == "utf-32") return client::PositionEncoding::Utf32;
    return std::nullopt;
}

} // namespace

extern const std::vector<std::string> &TokenTypeNames();

Server::Server(com::MessageService &messages)
    : ws_(std::make_unique<client::Workspace>(messages)) {}
Server::~Server() = default;

// The header block was unusable, so there is no request id to answer to, and the error carries a
// null id.
std::vector<std::string> Server::Broken(std::string_view problem) {
    return {ErrorResponse(nullptr, rpc::kParseError, problem)};
}

// Each string returned is one JSON text without its header; the caller frames and sends them in
// this order.
std::vector<std::string> Server::Handle(std::string_view body) {
    Out out;
    // With exceptions turned off, a text that doesn't parse comes back as a discarded value,
    // tested on the next line.
    json msg = json::parse(body, nullptr, false);
    if (msg.is_discarded()) return {ErrorResponse(nullptr, rpc::kParseError, "not JSON")};
    try {
        Dispatch(msg, out);
    } catch (const std::bad_alloc &) {
        // Only a request, which has both an id and a method, may be answered. A notification that
        // runs out of memory ends without a reply.
        if (msg.is_object() && msg.contains("id") && msg.contains("method"))
            out.push_back(ErrorResponse(msg["id"], rpc::kInternalError, "out of memory"));
    }
    return out;
}

void Server::Dispatch(const json &msg, Out &out) {
    if (!msg.is_object())
        return out.push_back(
            ErrorResponse(nullptr, rpc::kInvalidRequest, "not a JSON-RPC message"));
    const bool hasId = msg.contains("id");
    const json id = hasId ? msg["id"] : json(nullptr);
    // A null id is accepted and answered as null. Other types, such as an object or a fraction,
    // are refused below, and the refusal carries null in place of the bad id.
    const bool idValid = id.is_number_integer() || id.is_string() || id.is_null();
    if (!msg.contains("method")) {
        // A response to one of our own requests (the watchers' registration).
        if (hasId && (msg.contains("result") || msg.contains("error"))) return;
        return out.push_back(
            ErrorResponse(idValid ? id : json(nullptr), rpc::kInvalidRequest, "no method"));
    }
    // A missing "jsonrpc" member is let through; one that is present must be exactly "2.0".
    if (!msg["method"].is_string() || !idValid ||
        (msg.contains("jsonrpc") && msg["jsonrpc"] != "2.0"))
        return out.push_back(ErrorResponse(idValid ? id : json(nullptr), rpc::kInvalidRequest,
                                           "not a JSON-RPC 2.0 request"));
    const std::string method = msg["method"].get<std::string>();
    const json params = msg.contains("params") ? msg["params"] : json::object();
    // The presence of an id decides the path: without one the message is a notification and gets
    // no response, even when it fails.
    if (!hasId) return Notification(method, params, out);

    if (!initialized_ && method != "initialize")
        return out.push_back(
            ErrorResponse(id, rpc::kServerNotInitialized, "the server is not initialized yet"));
    // Shutdown itself was answered before the flag was set for later calls, so a second shutdown
    // request ends here too.
    if (shutDown_)
        return out.push_back(ErrorResponse(id, rpc::kInvalidRequest, "the server is shut down"));
    try {
        const Result result = Request(method, params, out);
        // The answer goes in front of what Request has already put in the list, so log lines from
        // a first load follow it. A result with text holds finished JSON, which is spliced in as
        // it stands and so must be valid by itself; otherwise value is serialized.
        out.insert(out.begin(), result.text ? "{\"jsonrpc\":\"2.0\",\"id\":" + Dump(id) +
                                                  ",\"result\":" + *result.text + "}"
                                            : Response(id, result.value));
    } catch (const RequestError &e) {
        out.insert(out.begin(), ErrorResponse(id, e.code, e.message));
    } catch (const json::exception &e) {
        // Reading a parameter as the wrong type throws from the JSON library, so it is reported as
        // bad parameters rather than ending the server.
        out.insert(out.begin(), ErrorResponse(id, rpc::kInvalidParams, e.what()));
    } catch (const com::Error &e) {
        out.insert(out.begin(), ErrorResponse(id, rpc::kRequestFailed,
                                              com::ToUtf8(client::ShownDescription(e))));
    }
}

// The two lifecycle requests are handled before EnsureLoaded, so neither makes the server read the
// folder. The methods after it can count on a loaded workspace.
Result Server::Request(const std::string &method, const json &params, Out &out) {
    if (method == "initialize") {
        if (initialized_) throw RequestError{rpc::kInvalidRequest, "initialize was sent already"};
        return Initialize(params);
    }
    if (method == "shutdown") {
        shutDown_ = true;
        return json(nullptr);
    }
    EnsureLoaded(out);
    if (method == "textDocument/documentSymbol") return DocumentSymbols(params);
    if (method == "workspace/symbol") return WorkspaceSymbols(params);
    if (method == "textDocument/definition") return Definition(params);
    if (method == "textDocument/references") return ReferencesOf(params);
    if (method == "textDocument/documentHighlight") return DocumentHighlights(params);
    if (method == "textDocument/hover") return HoverOf(params);
    if (method == "textDocument/prepareCallHierarchy") return PrepareCallHierarchy(params);
    // One method serves both directions: true asks for the callers, false for the calls made.
    if (method == "callHierarchy/incomingCalls") return Calls(params, true);
    if (method == "callHierarchy/outgoingCalls") return Calls(params, false);
    if (method == "textDocument/foldingRange") return FoldingRanges(params);
    if (method == "textDocument/semanticTokens/full") return SemanticTokens(params);
    if (method == "textDocument/prepareRename") return PrepareRename(params);
    if (method == "textDocument/rename") return Rename(params);
    if (method == "qmls/moduleText") return ModuleText(params);
    throw RequestError{rpc::kMethodNotFound, "no such method: " + method};
}

void Server::Notification(const std::string &method, const json &params, Out &out) {
    // Tested before the state check below, because exit has to work before initialize and after
    // shutdown as well.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    // Before initialize and after shutdown, notifications are dropped.
    if (!initialized_ || shutDown_) return;
    try {
        if (method == "initialized") return Initialized(out);
        EnsureLoaded(out);
        if (method == "textDocument/didOpen") return DidOpen(params, out);
        if (method == "textDocument/didChange") return DidChange(params, out);
        if (method == "textDocument/didClose") return DidClose(params, out);
        if (method == "workspace/didChangeWatchedFiles") return DidChangeWatchedFiles(params, out);
        // Anything else ($/cancelRequest, didSave...) needs nothing.
    } catch (const RequestError &e) {
        // A notification can't be answered with an error, so the failure is shown in the client's
        // log as a warning, type 2.
        out.push_back(LogMessage(2, method + ": " + e.message));
    } catch (const json::exception &e) {
        out.push_back(LogMessage(2, method + ": " + e.what()));
    }
}

json Server::Initialize(const json &params) {
    initialized_ = true;
    const json caps = params.is_object() && params.contains("capabilities") ? params["capabilities"]
                                                                            : json::object();
    // The root: rootUri, else the first workspace folder, else rootPath.
    if (params.contains("rootUri") && params["rootUri"].is_string()) {
        // A URI that doesn't name a local path leaves root_ empty, and the next source is tried.
        if (auto p = PathOfFileUri(params["rootUri"].get<std::string>())) root_ = *p;
    }
    if (root_.empty() && params.contains("workspaceFolders") &&
        params["workspaceFolders"].is_array() && !params["workspaceFolders"].empty()) {
        const json &f = params["workspaceFolders"][0];
        if (f.is_object() && f.contains("uri") && f["uri"].is_string())
            if (auto p = PathOfFileUri(f["uri"].get<std::string>())) root_ = *p;
    }
    if (root_.empty() && params.contains("rootPath") && params["rootPath"].is_string())
        root_ = params["rootPath"].get<std::string>();

    // The client's first position encoding that the server counts in.
    bool offsetEncoding = false;
    if (caps.contains("general") && caps["general"].is_object() &&
        caps["general"].contains("positionEncodings") &&
        caps["general"]["positionEncodings"].is_array()) {
        // The client's order decides: ["utf-32", "utf-16"] selects UTF-32. If no name is known,
        // encoding_ keeps the value it had.
        for (const json &e : caps["general"]["positionEncodings"])
            if (auto enc = EncodingNamed(e)) {
                encoding_ = *enc;
                break;
            }
    } else if (caps.contains("offsetEncoding") && caps["offsetEncoding"].is_array()) {
        offsetEncoding = true; // the older extension of the same choice
        for (const json &e : caps["offsetEncoding"])
            if (auto enc = EncodingNamed(e)) {
                encoding_ = *enc;
                break;
            }
    }
    hierarchicalSymbols_ =
        Flag(caps, {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
    documentChanges_ = Flag(caps, {"workspace", "workspaceEdit", "documentChanges"});
    watchRegistration_ = Flag(caps, {"workspace", "didChangeWatchedFiles", "dynamicRegistration"});
    if (caps.contains("textDocument") && caps["textDocument"].contains("hover") &&
        caps["textDocument"]["hover"].contains("contentFormat") &&
        caps["textDocument"]["hover"]["contentFormat"].is_array()) {
        const json &formats = caps["textDocument"]["hover"]["contentFormat"];
        // The client lists formats by preference, so markdown is used only when it comes first,
        // not when it is merely accepted.
        markdown_ = !formats.empty() && formats[0] == "markdown";
    }

    // Semantic tokens name their type by its index in this legend, so the order must stay that of
    // TokenTypeNames. Modifiers are bits in the same way: declaration is bit 0, readonly bit 1.
    json tokenTypes = json::array();
    for (const std::string &t : TokenTypeNames())
        tokenTypes.push_back(t);
    // A "change" of 2 asks for incremental edits, so DidChange receives ranges with their new text
    // and not just whole documents.
    json capabilities{
        {"positionEncoding", EncodingName(encoding_)},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"documentSymbolProvider", true},
        {"workspaceSymbolProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentHighlightProvider", true},
        {"hoverProvider", true},
        {"callHierarchyProvider", true},
        {"foldingRangeProvider", true},
        {"semanticTokensProvider",
         {{"legend", {{"tokenTypes", tokenTypes}, {"tokenModifiers", {"declaration", "readonly"}}}},
          {"full", true}}},
        {"renameProvider", {{"prepareProvider", true}}},
    };
    json result{{"capabilities", capabilities},
                {"serverInfo", {{"name", "qmls"}, {"version", kVersion}}}};
    // Clients of the older extension look for the choice under this key, so it is repeated beside
    // positionEncoding, and only for them.
    if (offsetEncoding) result["offsetEncoding"] = EncodingName(encoding_);
    return result;
}

void Server::Initialized(Out &out) {
    EnsureLoaded(out);
    // Without dynamic registration the client would not accept the request below, so the server
    // then asks for no watching.
    if (!watchRegistration_) return;
    const json watchers =
        json::array({{{"globPattern", "**/*.{bas,cls,frm,ctl,pag,dob,vbp,vbg,mak}"}},
                     {{"globPattern", "**/*.{xls,xla,xlt,xlsm,xlam,xltm,xlsb}"}}});
    // This is a request from the server, so it needs an id of its own, counted up for each one.
    // Dispatch drops the client's response.
    out.push_back(Dump(json{
        {"jsonrpc", "2.0"},
        {"id", "qmls-" + std::to_string(nextRequestId_++)},
        {"method", "client/registerCapability"},
        {"params",
         {{"registrations", json::array({{{"id", "qmls-watched-files"},
                                          {"method", "workspace/didChangeWatchedFiles"},
                                          {"registerOptions", {{"watchers", watchers}}}}})}}}}));
}

void Server::EnsureLoaded(Out &out) {
    if (loaded_) return;
    // Set before the work starts, so the folder is read at most once from here, even if Load
    // throws.
    loaded_ = true;
    if (root_.empty()) {
        out.push_back(LogMessage(3, "qmls: no root folder; only the documents opened are read"));
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    ws_->Load(root_);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    size_t modules = 0;
    for (uint32_t p = 0; p < ws_->ProjectCount(); ++p)
        modules += ws_->Project(p).index.ModuleCount();
    out.push_back(LogMessage(3, "qmls: " + std::to_string(ws_->ProjectCount()) + " projects, " +
                                    std::to_string(modules) + " modules read in " +
                                    std::to_string(ms) + " ms"));
    for (const client::WorkspaceProblem &p : ws_->Problems())
        out.push_back(
            LogMessage(2, p.path + ": " + com::ToUtf8(client::ShownDescription(p.error))));
    // Queues files that have members or failed to read. IdleWork publishes them later, so the
    // request that caused the load doesn't wait for their diagnostics.
    for (client::FileId f = 0; f < ws_->FileCount(); ++f)
        if (!ws_->File(f).members.empty() || ws_->File(f).error) idle_.push_back(f);
}

// Takes at most 64 files per call, so the caller can look for new input between batches: 150
// queued files take calls of 64, 64 and 22. Files are taken from the back, and those passed over
// count too.
std::vector<std::string> Server::IdleWork() {
    Out out;
    for (int n = 0; n < 64 && !idle_.empty(); ++n) {
        const client::FileId f = idle_.back();
        idle_.pop_back();
        // A file opened since it was queued is skipped, because DidOpen has already published it.
        if (f < ws_->FileCount() && !ws_->File(f).open) Publish(f, out, false);
    }
    return out;
}

// Sends a file's diagnostics, replacing those the client shows for its URI. published_ holds the
// URIs last sent with a list that wasn't empty. An empty list is therefore sent only to clear such
// a URI, or when evenEmpty asks for it; a file with no findings now or before causes no message.
void Server::Publish(client::FileId f, Out &out, bool evenEmpty) {
    json diagnostics = json::array();
    for (const client::Finding &d : client::Findings(*ws_, f)) {
        // The protocol numbers severities from the worst: 1 is an error, 2 a warning and 3
        // information, which takes whatever is neither of the first two.
        json j{{"range", Range(f, d.range)},
               {"severity", d.severity == client::FindingSeverity::Error     ? 1
                            : d.severity == client::FindingSeverity::Warning ? 2
                                                                             : 3},
               {"source", "qmls"},
               {"message", com::ToUtf8(d.message)}};
        if (d.number) j["code"] = d.number;
        diagnostics.push_back(std::move(j));
    }
    const std::string uri = UriOf(f);
    const bool shown = published_.count(uri) > 0;
    if (diagnostics.empty() && !shown && !evenEmpty) return;
    if (diagnostics.empty())
        published_.erase(uri);
    else
        published_.insert(uri);
    json params{{"uri", uri}, {"diagnostics", diagnostics}};
    // Only an open document has a version the client knows; with it the client can tell which text
    // the ranges belong to.
    if (ws_->File(f).open) params["version"] = ws_->File(f).version;
    out.push_back(Notify("textDocument/publishDiagnostics", params));
}

// Tries the URI as a file path first, then as a module inside a workbook. Returns nullopt if it is
// neither or the workspace has no such module.
std::optional<client::FileId> Server::FindFileOf(std::string_view uri) const {
    if (auto path = PathOfFileUri(uri)) return ws_->FindFile(*path);
    if (auto m = ParseModuleUri(uri))
        return ws_->FindWorkbookModule(m->workbook, com::FromUtf8(m->module));
    return std::nullopt;
}

// For requests, where an unknown document is an error to answer. Notifications use FindFileOf and
// ignore such documents.
client::FileId Server::FileOf(const json &textDocument) const {
    const json &uri = Member(textDocument, "uri");
    if (!uri.is_string()) throw RequestError{rpc::kInvalidParams, "the URI is no string"};
    if (auto f = FindFileOf(uri.get<std::string>())) return *f;
    throw RequestError{rpc::kInvalidParams,
                       "no module of the workspace: " + uri.get<std::string>()};
}

std::string Server::UriOf(client::FileId f) const {
    const client::WorkspaceFile &file = ws_->File(f);
    if (!file.inWorkbook) {
        // The editor's own spelling from didOpen is preferred, since one path can be written as
        // several URIs and the editor may take another spelling for another document.
        if (auto it = uris_.find(file.path); it != uris_.end()) return it->second;
        return FileUri(file.path);
    }
    // Types other than standard modules and forms all get the ending of a class.
    const char *ending = file.type == com::ComponentType::Standard ? "bas"
                         : file.type == com::ComponentType::Form   ? "frm"
                                                                   : "cls";
    return WorkbookModuleUri(file.path, com::ToUtf8(file.module), ending);
}

com::TextView Server::LineOf(client::FileId f, uint32_t line) const {
    // An open document's text goes before the lines the workspace holds. The result is a view, so
    // it must not be kept across a change to the text.
    if (const client::DocumentText *doc = ws_->Document(f)) return doc->Line(line);
    const std::span<const com::Text> lines = ws_->Lines(f);
    return line < lines.size() ? com::TextView(lines[line]) : com::TextView();
}

// The column can only be converted with the line's text at hand. In "é = 1" the equals sign is at
// character 3 for a UTF-8 client but at 2 for a UTF-16 one.
client::TextPos Server::PosOf(client::FileId f, const json &position) const {
    const client::TextPos raw = RawPos(position);
    return {raw.line,
            static_cast<uint32_t>(client::OffsetOf(LineOf(f, raw.line), raw.col, encoding_))};
}

// The reverse of PosOf: positions sent to the client pass through here to be counted in the
// encoding agreed in Initialize.
json Server::Position(client::FileId f, client::TextPos pos) const {
    return json{{"line", pos.line},
                {"character", client::ColumnOf(LineOf(f, pos.line), pos.col, encoding_)}};
}

json Server::Range(client::FileId f, const client::TextRange &range) const {
    return json{{"start", Position(f, range.start)}, {"end", Position(f, range.end)}};
}

json Server::Location(const client::FileRange &r) const {
    return json{{"uri", UriOf(r.file)}, {"range", Range(r.file, r.range)}};
}

void Server::DidOpen(const json &params, Out &out) {
    const json &doc = Member(params, "textDocument");
    const std::string uri = Member(doc, "uri").get<std::string>();
    const std::string text = Member(doc, "text").get<std::string>();
    const int64_t version = doc.contains("version") && doc["version"].is_number_integer()
                                ? doc["version"].get<int64_t>()
                                : 0;
    std::optional<client::FileId> f;
    if (auto path = PathOfFileUri(uri)) {
        f = ws_->OpenDocument(*path, com::FromUtf8(text), version);
    } else if (auto known = FindFileOf(uri)) {
        f = known; // a workbook's module: read-only, its text as read
    }
    if (!f) return;
    // Keeps the editor's spelling for UriOf until the document is closed. Workbook modules need
    // none, as their URI is built from the workbook and module name.
    if (!ws_->File(*f).inWorkbook) uris_[ws_->File(*f).path] = uri;
    Publish(*f, out, false);
}

void Server::DidChange(const json &params, Out &out) {
    const json &doc = Member(params, "textDocument");
    const std::optional<client::FileId> f = FindFileOf(Member(doc, "uri").get<std::string>());
    // Edits to a file without an open document, such as a workbook's read-only module, are
    // ignored.
    if (!f || !ws_->Document(*f)) return;
    const json &changes = Member(params, "contentChanges");
    if (!changes.is_array()) throw RequestError{rpc::kInvalidParams, "contentChanges"};
    std::vector<client::TextChange> list;
    for (const json &c : changes) {
        client::TextChange tc;
        tc.text = com::FromUtf8(Member(c, "text").get<std::string>());
        if (c.contains("range")) {
            const json &r = c["range"];
            // The positions stay unconverted here. Each change counts in the text left by the one
            // before it, so columns can only be worked out as the changes are applied in order;
            // ChangeDocument gets encoding_ for that. A change without a range replaces the whole
            // text.
            tc.range = client::TextRange{RawPos(Member(r, "start")), RawPos(Member(r, "end"))};
        }
        list.push_back(std::move(tc));
    }
    const int64_t version = doc.contains("version") && doc["version"].is_number_integer()
                                ? doc["version"].get<int64_t>()
                                : ws_->File(*f).version + 1;
    ws_->ChangeDocument(*f, list, version, encoding_);
    // Sent even if empty, so the client learns that the new version has no findings.
    Publish(*f, out, true);
}

void Server::DidClose(const json &params, Out &out) {
    const std::optional<client::FileId> f =
        FindFileOf(Member(Member(params, "textDocument"), "uri").get<std::string>());
    if (!f) return;
    ws_->CloseDocument(*f);
    // What is shown of a closed file is what its own text has, under its own name.
    const std::string uri = UriOf(*f);
    uris_.erase(ws_->File(*f).path);
    // If the two spellings differ, the client would keep the old URI's diagnostics beside the new
    // ones, so they are cleared first. If they are the same, the Publish below replaces or clears
    // them.
    if (uri != UriOf(*f) && published_.erase(uri))
        out.push_back(Notify("textDocument/publishDiagnostics",
                             json{{"uri", uri}, {"diagnostics", json::array()}}));
    Publish(*f, out, false);
}

void Server::DidChangeWatchedFiles(const json &params, Out &out) {
    const json &changes = Member(params, "changes");
    if (!changes.is_array()) return;
    for (const json &c : changes) {
        // One malformed entry is skipped without losing the other changes in the list.
        if (!c.is_object() || !c.contains("uri") || !c["uri"].is_string()) continue;
        const std::optional<std::string> path = PathOfFileUri(c["uri"].get<std::string>());
        if (!path) continue;
        // The protocol uses 1 for created, 2 for changed and 3 for deleted. A missing or unknown
        // type is handled as a change.
        const int type =
            c.contains("type") && c["type"].is_number_integer() ? c["type"].get<int>() : 2;
        const client::DiskChange change = type == 1   ? client::DiskChange::Created
                                          : type == 3 ? client::DiskChange::Deleted
                                                      : client::DiskChange::Changed;
        // Taken before the call, because a different value afterwards is how a complete reread
        // shows itself.
        const uint64_t generation = ws_->Generation();
        ws_->FileChangedOnDisk(*path, change);
        if (ws_->Generation() != generation) {
            // The folder was read anew: every file's diagnostics again.
            idle_.clear();
            for (client::FileId g = 0; g < ws_->FileCount(); ++g)
                idle_.push_back(g);
            // IdleWork passes over open files, so the documents the editor has open are published
            // here at once. They are looked up by path, as their ids may have changed.
            for (const auto &[p, uri] : std::map<std::string, std::string>(uris_))
                if (auto g = ws_->FindFile(p)) Publish(*g, out, false);
        } else if (auto f = ws_->FindFile(*path)) {
            // Without a reread only this file is published again, and an empty list goes out only
            // if findings were shown before.
            Publish(*f, out, false);
        }
    }
}

} // namespace qm::qmls
