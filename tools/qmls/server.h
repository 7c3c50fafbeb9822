#pragma once
// The language server over one workspace: each message in, the messages it answers
// with out (responses, and notifications such as a document's diagnostics). The
// life cycle is the protocol's: nothing but "initialize" before it, nothing but
// "exit" after "shutdown"; "exit" ends with 0 after a shutdown, 1 without.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/workspace/code_navigation.h"
#include "client/workspace/text_units.h"
#include "client/workspace/workspace.h"

namespace qm::qmls {

using nlohmann::json;

// JSON-RPC and LSP error codes.
namespace rpc {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
} // namespace rpc

// A request's failure, answered as its error.
struct RequestError {
    int code;
    std::string message;
};

// A request's result: a JSON value, or the JSON text itself where the answer is long
// (thousands of locations are written straight out, not built as values first).
struct Result {
    Result(json v) : value(std::move(v)) {}
    static Result Text(std::string text) {
        Result r(nullptr);
        r.text = std::move(text);
        return r;
    }
    json value;
    std::optional<std::string> text;
};

class Server {
public:
    explicit Server(com::MessageService &messages);
    ~Server();

    // One message's JSON: what to send in answer, each a JSON text.
    std::vector<std::string> Handle(std::string_view body);
    // A frame that could not be read: the error answer (with a null id).
    std::vector<std::string> Broken(std::string_view problem);
    // Work done between messages while none waits (the workspace's diagnostics).
    bool HasIdleWork() const { return !idle_.empty(); }
    std::vector<std::string> IdleWork();

    bool Exited() const { return exited_; }
    int ExitStatus() const { return shutDown_ ? 0 : 1; }

private:
    using Out = std::vector<std::string>;
    void Dispatch(const json &msg, Out &out);
    Result Request(const std::string &method, const json &params, Out &out);
    void Notification(const std::string &method, const json &params, Out &out);

    json Initialize(const json &params);
    void Initialized(Out &out);
    void EnsureLoaded(Out &out);
    void Publish(client::FileId f, Out &out, bool evenEmpty);

    // Lookups: the file a URI names (an error for one the workspace lacks) and back.
    client::FileId FileOf(const json &textDocument) const;
    std::optional<client::FileId> FindFileOf(std::string_view uri) const;
    std::string UriOf(client::FileId f) const;
    client::TextPos PosOf(client::FileId f, const json &position) const;
    json Position(client::FileId f, client::TextPos pos) const;
    json Range(client::FileId f, const client::TextRange &range) const;
    json Location(const client::FileRange &r) const;
    com::TextView LineOf(client::FileId f, uint32_t line) const;

    json DocumentSymbols(const json &params);
    json WorkspaceSymbols(const json &params);
    json Definition(const json &params);
    Result ReferencesOf(const json &params);
    // Locations as JSON text; each file's URI is escaped once.
    std::string LocationsText(const std::vector<client::FileRange> &ranges) const;
    json DocumentHighlights(const json &params);
    json HoverOf(const json &params);
    json PrepareCallHierarchy(const json &params);
    json Calls(const json &params, bool incoming);
    json FoldingRanges(const json &params);
    json SemanticTokens(const json &params);
    json PrepareRename(const json &params);
    json Rename(const json &params);
    json ModuleText(const json &params);
    json CallItemJson(const client::CallItem &item) const;
    client::CallItem CallItemOf(const json &item) const;

    void DidOpen(const json &params, Out &out);
    void DidChange(const json &params, Out &out);
    void DidClose(const json &params, Out &out);
    void DidChangeWatchedFiles(const json &params, Out &out);

    std::unique_ptr<client::Workspace> ws_;
    bool initialized_ = false, loaded_ = false, shutDown_ = false, exited_ = false;
    std::string root_;
    client::PositionEncoding encoding_ = client::PositionEncoding::Utf16;
    bool hierarchicalSymbols_ = false, documentChanges_ = false, markdown_ = true,
         watchRegistration_ = false;
    // By the file's path: the URI the editor named it by; the URIs with diagnostics shown.
    std::map<std::string, std::string> uris_;
    std::set<std::string> published_;
    std::vector<client::FileId> idle_; // files whose diagnostics are still to show
    int64_t nextRequestId_ = 1;
};

} // namespace qm::qmls
