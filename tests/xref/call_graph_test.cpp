// Calls: callers and callees by name, a property's procedures told apart by their use,
// and the whole graph in DOT.
#include <gtest/gtest.h>

#include "engine_common/xref/call_graph.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace qm::xref;
using namespace xreftest;

// The places expected in the tests are lines and columns in these strings, counted from 1 within
// each module. In C the seventh line is Util.Log after four blanks, so Log stands at 7:10. Adding
// a line to a module moves the places below it.
std::vector<ModuleSource> Project() {
    return {Std("Util", "Public Sub Log(s)\n"
                        "End Sub\n"
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
                        "Public Function Now2()\n"
                        "    Now2 = GetTickCount\n"
                        "    Log \"now\"\n"
                        "End Function"),
            Cls("C", "Private mV As Long\n"
                     "Public Property Get V() As Long\n"
                     "    V = mV\n"
                     "End Property\n"
                     "Public Property Let V(x As Long)\n"
                     "    mV = x\n"
                     "    Util.Log \"set\"\n"
                     "End Property"),
            Std("Main", "Public Const START = 1\n"
                        "Sub Main()\n"
                        "    Dim c As New C\n"
                        "    c.V = Util.Now2\n"
                        "    Log c.V\n"
                        "    Main\n"
                        "End Sub")};
}

std::vector<std::string> Describe(const Index &index, const std::vector<Call> &calls) {
    std::vector<std::string> out;
    for (const Call &c : calls) {
        std::string from = QualifiedName(index, c.caller), to = QualifiedName(index, c.callee);
        // The Get and Let procedures of a property have the same qualified name, so the keyword is
        // added to tell them apart. Only the callee gets it; a property as caller stays plain, as
        // in "C.V -> Util.Log".
        const Symbol &callee = index.At(c.callee);
        if (callee.kind == SymbolKind::Procedure && callee.procKind.IsProperty())
            to += " (" + qm::com::ToUtf8(callee.procKind.Keyword()) + ")";
        out.push_back(from + " -> " + to + " at " + std::to_string(c.line) + ":" +
                      std::to_string(c.col));
    }
    return out;
}

TEST(CallGraph, CallersAndCalleesByName) {
    const Index index = Build(Project());
    EXPECT_EQ(Describe(index, CallersOf(index, u"Util.Log")),
              (std::vector<std::string>{"Util.Now2 -> Util.Log at 6:5", "C.V -> Util.Log at 7:10",
                                        "Main.Main -> Util.Log at 5:5"}));
    // Callees come in the order of their places in the text: the Let at 4:7 precedes Now2 at 4:16,
    // though Now2 supplies the value assigned. The assignment picks the Let, and the read in the
    // next line picks the Get.
    EXPECT_EQ(Describe(index, CalleesOf(index, u"Main.Main")),
              (std::vector<std::string>{
                  "Main.Main -> C.V (Property Let) at 4:7", "Main.Main -> Util.Now2 at 4:16",
                  "Main.Main -> Util.Log at 5:5", "Main.Main -> C.V (Property Get) at 5:11"}));
    // A bare name finds the procedures of that name in whichever module has them, here both halves
    // of the property.
    EXPECT_EQ(Describe(index, CallersOf(index, u"V")),
              (std::vector<std::string>{"Main.Main -> C.V (Property Let) at 4:7",
                                        "Main.Main -> C.V (Property Get) at 5:11"}));
    EXPECT_EQ(Describe(index, CalleesOf(index, u"Now2")),
              (std::vector<std::string>{"Util.Now2 -> Util.GetTickCount at 5:12",
                                        "Util.Now2 -> Util.Log at 6:5"}));
    EXPECT_TRUE(CallersOf(index, u"Main").empty()); // naming itself is no call
    EXPECT_TRUE(CallersOf(index, u"Nowhere.Log").empty());
    // Two calls from Now2, one from the Let of V and four from Main make seven.
    EXPECT_EQ(AllCalls(index).size(), 7u);
}

TEST(CallGraph, Dot) {
    const Index index = Build(Project());
    // The number after the underscore is not a count of procedures: in C the variable mV stands
    // before V, so the Get is m1_2, and START does the same to Main. The declared function is
    // drawn as an ellipse. The seven edges match the seven calls because no pair of caller and
    // callee occurs twice here.
    EXPECT_EQ(CallGraphDot(index), "digraph calls {\n"
                                   "  node [shape=box];\n"
                                   "  subgraph \"cluster_0\" {\n"
                                   "    label=\"Util\";\n"
                                   "    \"m0_1\" [label=\"Log\"];\n"
                                   "    \"m0_2\" [label=\"GetTickCount\", shape=ellipse];\n"
                                   "    \"m0_3\" [label=\"Now2\"];\n"
                                   "  }\n"
                                   "  subgraph \"cluster_1\" {\n"
                                   "    label=\"C\";\n"
                                   "    \"m1_2\" [label=\"V (Property Get)\"];\n"
                                   "    \"m1_3\" [label=\"V (Property Let)\"];\n"
                                   "  }\n"
                                   "  subgraph \"cluster_2\" {\n"
                                   "    label=\"Main\";\n"
                                   "    \"m2_2\" [label=\"Main\"];\n"
                                   "  }\n"
                                   "  \"m0_3\" -> \"m0_1\";\n"
                                   "  \"m0_3\" -> \"m0_2\";\n"
                                   "  \"m1_3\" -> \"m0_1\";\n"
                                   "  \"m2_2\" -> \"m0_1\";\n"
                                   "  \"m2_2\" -> \"m0_3\";\n"
                                   "  \"m2_2\" -> \"m1_2\";\n"
                                   "  \"m2_2\" -> \"m1_3\";\n"
                                   "}\n");
}

TEST(CallGraph, DotEscapesNames) {
    // Quote, backslash and line break are each escaped, so the name stays one quoted string on one
    // line.
    EXPECT_EQ(DotQuoted("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
    // The name ends in a backslash on purpose: unescaped, it would swallow the quote that closes
    // the label and spoil the rest of the graph.
    const Index index = Build({Std("odd\"name\\", "Sub 合計()\nEnd Sub")});
    const std::string dot = CallGraphDot(index);
    EXPECT_NE(dot.find("label=\"odd\\\"name\\\\\";"), std::string::npos) << dot;
    // Letters outside ASCII go into the label as plain UTF-8, with no escape.
    EXPECT_NE(dot.find("[label=\"合計\"]"), std::string::npos) << dot;
}

} // namespace
