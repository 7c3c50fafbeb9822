// The server's answers, message by message: the life cycle and its errors, and each
// request on the sample project (Shift-JIS), on small fixtures and on a workbook's
// modules, which have qmls: URIs.
#include "tools/qmls/server.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"
#include "tools/qmls/uri.h"

namespace qm::qmls {
namespace {

using testing::TempFolder;

// Drives a Server in-process: each test hands JSON-RPC text to Handle and parses the strings that
// come back, with no stream in between. Send picks out the answer to its own request and stores
// everything else in notes_, where Diagnostics later finds what was published. Call numbers the
// requests, Result also expects success, and Notify sends without an id. Start does the opening
// handshake and has to run before a request can succeed. Expected places are zero-based lines and
// characters, so editing a sample file shifts them.
class ServerTest : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so a build without the library reports
    // skips, not failures.
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }

    // Sends one message; the answer to a request, the other messages kept.
    json Send(const json &msg) {
        // Stays null when no answer comes. Indexing a null json with ["error"]["code"] gives null
        // again, so a missing answer fails the comparison instead of crashing.
        json answer;
        for (const std::string &s : server_.Handle(msg.dump())) {
            json j = json::parse(s);
            // A message with a "method" is a request or notification from the server. Its id, if
            // it has one, comes from the server's own numbering and could equal ours by chance, so
            // it is kept as a note.
            if (msg.contains("id") && j.contains("id") && j["id"] == msg["id"] &&
                !j.contains("method"))
                answer = j;
            else
                notes_.push_back(j);
        }
        return answer;
    }
    json Call(const std::string &method, const json &params) {
        // The id grows before use, so the first request is number 1 and no two calls of a test
        // share an id.
        return Send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
    }
    json Result(const std::string &method, const json &params) {
        const json r = Call(method, params);
        // EXPECT, since an ASSERT macro cannot be used in a function that returns a value. An
        // error answer records a failure and yields null. A "result" that is itself null passes,
        // which the hover and shutdown checks rely on.
        EXPECT_TRUE(r.contains("result")) << method << ": " << r.dump();
        return r.value("result", json());
    }
    void Notify(const std::string &method, const json &params) {
        // Without an id nothing can match as an answer, so whatever the server sends back lands in
        // notes_.
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    void Start(const std::filesystem::path &root, json capabilities = json::object()) {
        const json r = Result("initialize", {{"processId", nullptr},
                                             {"rootUri", FileUri(root.string())},
                                             {"capabilities", capabilities}});
        // A failed ASSERT leaves only this helper, not the test that called it, and then
        // "initialized" is not sent.
        ASSERT_TRUE(r.contains("capabilities"));
        Notify("initialized", json::object());
    }
    static json Doc(const std::filesystem::path &file) { return {{"uri", FileUri(file.string())}}; }
    static json At(const std::filesystem::path &file, int line, int character) {
        return {{"textDocument", Doc(file)},
                {"position", {{"line", line}, {"character", character}}}};
    }
    // "file.ext:line:character" of each location.
    static std::vector<std::string> Places(const json &locations) {
        std::vector<std::string> out;
        for (const json &l : locations) {
            const std::string uri = l["uri"];
            out.push_back(uri.substr(uri.rfind('/') + 1) + ":" +
                          std::to_string(l["range"]["start"]["line"].get<int>()) + ":" +
                          std::to_string(l["range"]["start"]["character"].get<int>()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Keeps the order of arrival, so back() is the newest publication for the file. The match is
    // on the end of the URI, which lets a test pass a bare file name.
    std::vector<json> Diagnostics(const std::string &uriEnd) const {
        std::vector<json> out;
        for (const json &n : notes_)
            if (n.value("method", "") == "textDocument/publishDiagnostics" &&
                n["params"]["uri"].get<std::string>().ends_with(uriEnd))
                out.push_back(n["params"]);
        return out;
    }

    const std::filesystem::path sample_ = std::filesystem::path(QM_SOURCE_DIR) / "examples/sample";
    // Has to stay declared before server_, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    testing::RecordingMessages messages_;
    Server server_{messages_};
    // Grows through the whole test and is not cleared between steps.
    std::vector<json> notes_;
    int id_ = 0;
};

// One server walks through its states in order: not initialized, running, shut down, exited. The
// blocks depend on that order and can't be swapped.
TEST_F(ServerTest, TheLifeCycleAndItsErrors) {
    // Before initialize: requests are refused, notifications dropped.
    EXPECT_EQ(Call("workspace/symbol", {{"query", ""}})["error"]["code"],
              rpc::kServerNotInitialized);
    Notify("textDocument/didOpen", json::object());
    EXPECT_TRUE(notes_.empty());
    struct Row {
        const char *body;
        int code;
    };
    // These go in before Start, so they also show that a malformed message gets its own error code
    // and not the one for a server that isn't initialized.
    const Row rows[] = {
        {"{", rpc::kParseError},
        {"\"x\"", rpc::kInvalidRequest},
        {"[]", rpc::kInvalidRequest},
        {"{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"x\"}", rpc::kInvalidRequest},
        {"{\"jsonrpc\":\"1.0\",\"id\":1,\"method\":\"x\"}", rpc::kInvalidRequest},
        {"{\"jsonrpc\":\"2.0\",\"id\":1}", rpc::kInvalidRequest},
    };
    for (const Row &r : rows) {
        // Handed to Handle directly, because Send takes parsed json and could not carry a body
        // such as "{".
        const std::vector<std::string> out = server_.Handle(r.body);
        ASSERT_EQ(out.size(), 1u) << r.body;
        EXPECT_EQ(json::parse(out[0])["error"]["code"], r.code) << r.body;
    }
    Start(sample_);
    EXPECT_EQ(Call("initialize", json::object())["error"]["code"], rpc::kInvalidRequest);
    EXPECT_EQ(Call("textDocument/frobnicate", json::object())["error"]["code"],
              rpc::kMethodNotFound);
    Notify("$/cancelRequest", {{"id", 1}}); // nothing to answer
    // Bad parameters and places outside the document.
    EXPECT_EQ(Call("textDocument/definition", {{"textDocument", 1}})["error"]["code"],
              rpc::kInvalidParams);
    EXPECT_EQ(Call("textDocument/definition", At(sample_ / "nope.bas", 0, 0))["error"]["code"],
              rpc::kInvalidParams);
    // A negative line is refused as a bad parameter, while a place past the end of the file or
    // line, as in the next two checks, is valid and simply finds nothing.
    json negative = At(sample_ / "modStock.bas", -1, 0);
    EXPECT_EQ(Call("textDocument/hover", negative)["error"]["code"], rpc::kInvalidParams);
    EXPECT_EQ(Result("textDocument/definition", At(sample_ / "modStock.bas", 9999, 9999)),
              json::array());
    EXPECT_EQ(Result("textDocument/hover", At(sample_ / "modStock.bas", 8, 9999)), nullptr);

    // After shutdown a request is refused, yet the server has not exited until "exit" arrives. The
    // status is 0 because shutdown came first.
    EXPECT_EQ(Result("shutdown", nullptr), nullptr);
    EXPECT_EQ(Call("workspace/symbol", {{"query", ""}})["error"]["code"], rpc::kInvalidRequest);
    EXPECT_FALSE(server_.Exited());
    Notify("exit", nullptr);
    EXPECT_TRUE(server_.Exited());
    EXPECT_EQ(server_.ExitStatus(), 0);
}

TEST_F(ServerTest, ExitWithoutShutdownIsStatusOne) {
    // Sent with no handshake at all: "exit" is obeyed even before initialize, and the missing
    // shutdown makes the status 1.
    Notify("exit", nullptr);
    EXPECT_TRUE(server_.Exited());
    EXPECT_EQ(server_.ExitStatus(), 1);
}

TEST_F(ServerTest, EachRequestOnTheSampleProject) {
    // With this capability the outline comes as symbols that carry "range" directly, which the
    // outline checks below read.
    Start(sample_,
          {{"textDocument", {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}});
    const auto frm = sample_ / "frmStock.frm", bas = sample_ / "modStock.bas",
               cls = sample_ / "CItem.cls";

    // Definition: "Call LoadStock(" in Form_Load goes to modStock's head.
    EXPECT_EQ(Places(Result("textDocument/definition", At(frm, 71, 12))),
              (std::vector<std::string>{"modStock.bas:8:11"}));
    // A property written (objItem.Name = ...) goes to its Let, read to its Get.
    EXPECT_EQ(Places(Result("textDocument/definition", At(frm, 82, 13))),
              (std::vector<std::string>{"CItem.cls:18:20"}));
    // Let and Get share the name and the column, since "Public Property Let " and "Public Property
    // Get " are both 20 characters long, so only the line tells them apart.
    EXPECT_EQ(Places(Result("textDocument/definition", At(bas, 30, 33))),
              (std::vector<std::string>{"CItem.cls:14:20"}));

    json refs = At(bas, 8, 14);
    refs["context"] = {{"includeDeclaration", true}};
    EXPECT_EQ(Places(Result("textDocument/references", refs)),
              (std::vector<std::string>{"frmStock.frm:71:9", "modStock.bas:8:11"}));
    // Same place, other flag: only the head in modStock drops out, and the call in the form stays.
    refs["context"]["includeDeclaration"] = false;
    EXPECT_EQ(Places(Result("textDocument/references", refs)),
              (std::vector<std::string>{"frmStock.frm:71:9"}));

    // The outline: procedures with their comments, declarations, kinds.
    const json symbols = Result("textDocument/documentSymbol", {{"textDocument", Doc(bas)}});
    ASSERT_EQ(symbols.size(), 4u);
    EXPECT_EQ(symbols[0]["name"], "STOCK_SEPARATOR");
    // Kinds are the protocol's numbers: 14 is a constant, 12 a function, and 7, further down, a
    // property.
    EXPECT_EQ(symbols[0]["kind"], 14);
    EXPECT_EQ(symbols[1]["name"], "LoadStock");
    EXPECT_EQ(symbols[1]["kind"], 12);
    EXPECT_EQ(symbols[1]["range"]["start"]["line"], 6); // its two comment lines
    EXPECT_EQ(symbols[1]["range"]["end"]["line"], 21);
    EXPECT_EQ(Result("textDocument/documentSymbol", {{"textDocument", Doc(cls)}})[2]["kind"], 7);

    // The go-to box's matching.
    const json found = Result("workspace/symbol", {{"query", "ldstk"}});
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0]["name"], "LoadStock");
    EXPECT_EQ(found[0]["containerName"], "modStock");

    // Highlights in the form: mcolItems declared, written by Set, read.
    const json hl = Result("textDocument/documentHighlight", At(frm, 66, 12));
    std::vector<int> kinds;
    for (const json &h : hl)
        kinds.push_back(h["kind"]);
    // 1 is plain text, 3 a write and 2 a read. The list is not sorted here, so the order of the
    // answer counts as well.
    EXPECT_EQ(kinds, (std::vector<int>{1, 3, 2, 2, 2, 2}));

    // Hover: the head line and the comment lines above it, Shift-JIS read as such.
    const json hover = Result("textDocument/hover", At(frm, 71, 12));
    const std::string text = hover["contents"]["value"];
    EXPECT_NE(text.find("Public Sub LoadStock(ByVal strFile As String, colItems As Collection)"),
              std::string::npos);
    // Found only if the file's Shift-JIS bytes were converted to UTF-8 on the way into the JSON.
    EXPECT_NE(text.find("在庫ファイルを読み込んで商品を集める"), std::string::npos);

    // The call hierarchy both ways.
    const json items = Result("textDocument/prepareCallHierarchy", At(frm, 71, 12));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["name"], "LoadStock");
    // The item goes back just as it was received, and the caller it leads to is then fed to
    // outgoingCalls, so items from either request have to work as input.
    const json in = Result("callHierarchy/incomingCalls", {{"item", items[0]}});
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]["from"]["name"], "Form_Load");
    EXPECT_EQ(in[0]["fromRanges"][0]["start"]["line"], 71);
    const json out = Result("callHierarchy/outgoingCalls", {{"item", in[0]["from"]}});
    std::vector<std::string> callees;
    for (const json &c : out)
        callees.push_back(c["to"]["name"]);
    EXPECT_EQ(callees, (std::vector<std::string>{"LoadStock", "ShowItems"}));

    // Folds: the design block and the form's controls, each procedure.
    const json folds = Result("textDocument/foldingRange", {{"textDocument", Doc(frm)}});
    ASSERT_FALSE(folds.empty());
    EXPECT_EQ(folds[0]["startLine"], 1);
    EXPECT_EQ(folds[0]["endLine"], 59);

    // Semantic tokens: five numbers each, "Option" first as a keyword.
    const json tokens = Result("textDocument/semanticTokens/full", {{"textDocument", Doc(bas)}});
    // The protocol packs each token into five numbers, so a remainder would mean a torn token.
    // More than 100 numbers means more than 20 tokens.
    ASSERT_EQ(tokens["data"].size() % 5, 0u);
    EXPECT_GT(tokens["data"].size(), 100u);

    // Renames: the edits, and a refusal with its reason.
    const json edit =
        Result("textDocument/rename", {{"textDocument", Doc(frm)},
                                       {"position", {{"line", 71}, {"character", 12}}},
                                       {"newName", "ReadStock"}});
    // "changes" has one entry per file: the form with the call and the module with the head.
    EXPECT_EQ(edit["changes"].size(), 2u);
    const json refused =
        Call("textDocument/rename", {{"textDocument", Doc(frm)},
                                     {"position", {{"line", 68}, {"character", 14}}},
                                     {"newName", "Start"}});
    EXPECT_EQ(refused["error"]["code"], rpc::kRequestFailed);
    EXPECT_FALSE(refused["error"]["message"].get<std::string>().empty());
}

TEST_F(ServerTest, OpenDocumentsEditedInUtf8Units) {
    TempFolder dir;
    dir.Write("A.bas", "Attribute VB_Name = \"A\"\r\nSub Go()\r\nEnd Sub\r\n");
    // UTF-8 is offered first. In UTF-16 units the comment line is 4 long, not 8, so the edit below
    // depends on which encoding is agreed.
    Start(dir.path(), {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}});
    const json uri = FileUri((dir / "A.bas").string());
    const std::string text =
        "Attribute VB_Name = \"A\"\n' 日本\nSub Go(): x = 1: End Sub\nSub B()\n"
        "    Go\nEnd Sub\n";
    Notify(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", uri}, {"languageId", "vb"}, {"version", 1}, {"text", text}}}});
    // "' 日本" is 8 UTF-8 bytes: the end of that line is character 8.
    const json range = {{"start", {{"line", 1}, {"character", 8}}},
                        {"end", {{"line", 1}, {"character", 8}}}};
    json change = json::object();
    change["range"] = range;
    change["text"] = "語";
    Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                      {"contentChanges", json::array({change})}});
    json refs = At(dir / "A.bas", 4, 5);
    refs["context"] = {{"includeDeclaration", true}};
    EXPECT_EQ(Places(Result("textDocument/references", refs)),
              (std::vector<std::string>{"A.bas:2:4", "A.bas:4:4"}));
    // A head with no end line after the change: its diagnostic, with the version.
    json whole = json::object();
    // A change without a range replaces the whole document.
    whole["text"] = "Sub Open()\nSub Other()\nEnd Sub\n";
    Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 3}}},
                                      {"contentChanges", json::array({whole})}});
    const std::vector<json> d = Diagnostics("A.bas");
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back()["version"], 3);
    ASSERT_EQ(d.back()["diagnostics"].size(), 1u);
    EXPECT_EQ(d.back()["diagnostics"][0]["range"]["start"]["line"], 0);
    // Closed unsaved: the file's own text again, with no diagnostics.
    Notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
    // An empty list has to be published to clear the old mark. The last publication held one
    // diagnostic, so this passes only if a newer one came.
    EXPECT_TRUE(Diagnostics("A.bas").back()["diagnostics"].empty());
}

TEST_F(ServerTest, AWorkbooksModulesByTheirQmlsUris) {
    TempFolder dir;
    test::Workbook wb;
    // Module1 calls Helper, which only Tools defines, so a lookup has to cross modules. The
    // workbook is written before Start, so it is there when the server takes up the folder.
    wb.modules.push_back(
        test::StandardModule(u"Module1", u"Sub Macro1()\r\n    Helper\r\nEnd Sub\r\n"));
    wb.modules.push_back(test::StandardModule(u"Tools", u"Sub Helper()\r\nEnd Sub\r\n"));
    test::WriteXls((dir / "Book.xls").string(), wb);
    Start(dir.path());
    const json found = Result("workspace/symbol", {{"query", "Helper"}});
    // One hit, because the call in Module1 is a use and not a symbol.
    ASSERT_EQ(found.size(), 1u);
    const std::string toolsUri = found[0]["location"]["uri"];
    EXPECT_EQ(toolsUri, WorkbookModuleUri((dir / "Book.xls").string(), "Tools", "bas"));
    // Built by the test and not taken from an answer, so it also shows that the server accepts a
    // URI made from path, module name and ending. The call stands after four spaces, so character
    // 6 below lies inside it.
    const std::string module1 = WorkbookModuleUri((dir / "Book.xls").string(), "Module1", "bas");
    // Definition and references reach from one module of the workbook into another.
    const json def =
        Result("textDocument/definition", {{"textDocument", {{"uri", module1}}},
                                           {"position", {{"line", 1}, {"character", 6}}}});
    ASSERT_EQ(def.size(), 1u);
    EXPECT_EQ(def[0]["uri"], toolsUri);
    // Its text for an editor that opens the URI, and no renaming in it.
    const json text = Result("qmls/moduleText", {{"uri", toolsUri}});
    EXPECT_NE(text["text"].get<std::string>().find("Sub Helper()"), std::string::npos);
    // Character 5 lies inside the name, so the refusal is not for want of a symbol there.
    EXPECT_EQ(Call("textDocument/rename", {{"textDocument", {{"uri", toolsUri}}},
                                           {"position", {{"line", 0}, {"character", 5}}},
                                           {"newName", "Assist"}})["error"]["code"],
              rpc::kRequestFailed);
}

TEST_F(ServerTest, AFileThatVanishes) {
    TempFolder dir;
    dir.Write("A.bas", "Attribute VB_Name = \"A\"\r\nSub One()\r\nEnd Sub\r\n");
    // This holds the only call of One, so the count of references shows whether the server still
    // knows the file.
    dir.Write("B.bas", "Attribute VB_Name = \"B\"\r\nSub Two()\r\n    One\r\nEnd Sub\r\n");
    Start(dir.path());
    json refs = At(dir / "A.bas", 1, 5);
    refs["context"] = {{"includeDeclaration", false}};
    EXPECT_EQ(Result("textDocument/references", refs).size(), 1u);
    std::filesystem::remove(dir / "B.bas");
    // Sent after the file is really gone. Type 3 is the protocol's "deleted".
    Notify("workspace/didChangeWatchedFiles",
           {{"changes", {{{"uri", FileUri((dir / "B.bas").string())}, {"type", 3}}}}});
    EXPECT_TRUE(Result("textDocument/references", refs).empty());
    // A request on it now: its error, and the server goes on.
    EXPECT_EQ(Result("textDocument/documentSymbol", {{"textDocument", Doc(dir / "B.bas")}}),
              json::array());
    EXPECT_EQ(Result("workspace/symbol", {{"query", "One"}}).size(), 1u);
}

} // namespace
} // namespace qm::qmls
