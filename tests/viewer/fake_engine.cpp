// A stand-in engine for the project wrapper's tests: one project class that
// answers for both engine class ids, records what was asked of it and can be
// told to fail.
#include <array>
#include <atomic>
#include <string_view>
#include <utility>

#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/server.h"
#include "platform/com/text.h"

namespace {

using qm::com::Args;
using qm::com::CallKind;
using qm::com::Text;
using qm::com::Variant;

std::atomic<int32_t> g_created{0};
std::atomic<int32_t> g_analyzed{0};

class FakeCode : public qm::com::Dispatchable<FakeCode> {
public:
    FakeCode(int32_t position, Text clsid) : position_(position), clsid_(std::move(clsid)) {}
    static std::span<const qm::com::Member<FakeCode>> Members() {
        static const std::array<qm::com::Member<FakeCode>, 2> k{{
            {"Position", CallKind::PropertyGet,
             [](FakeCode &c, Args &) { return Variant(c.position_); }},
            // The class id of the project that handed this code out.
            {"ClassId", CallKind::PropertyGet,
             [](FakeCode &c, Args &) { return Variant(c.clsid_); }},
        }};
        return k;
    }

private:
    int32_t position_;
    Text clsid_;
};

class FakeProject : public qm::com::Dispatchable<FakeProject> {
public:
    explicit FakeProject(std::string_view clsid) : clsid_(qm::com::FromUtf8(clsid)) { ++g_created; }

    static std::span<const qm::com::Member<FakeProject>> Members() {
        using M = qm::com::Member<FakeProject>;
        static const std::array<M, 7> k{{
            {"FileName", CallKind::PropertyLet,
             [](FakeProject &p, Args &a) {
                 p.file_ = a.Value().ToText();
                 return Variant();
             }},
            {"FileName", CallKind::PropertyGet,
             [](FakeProject &p, Args &) { return Variant(p.file_); }},
            // A file whose name holds "fail" cannot be read.
            {"Analyze", CallKind::Method,
             [](FakeProject &p, Args &) {
                 ++g_analyzed;
                 if (p.file_.find(u"fail") != Text::npos)
                     qm::com::Raise(qm::com::kUserErrorBase + 513, u"Fake!Analyze", u"cannot read");
                 return Variant();
             }},
            {"CodesCount", CallKind::PropertyGet,
             [](FakeProject &, Args &) { return Variant(int16_t{2}); }},
            {"Codes", CallKind::PropertyGet,
             [](FakeProject &p, Args &a) {
                 Variant &idx = a.Need(0, "varCodeIdx");
                 if (!idx.is(qm::com::VarKind::Long)) qm::com::RaiseStd(qm::com::err::kSubscript);
                 return Variant(qm::com::MakeRef<FakeCode>(idx.lng(), p.clsid_));
             }},
            {"ClassId", CallKind::PropertyGet,
             [](FakeProject &p, Args &) { return Variant(p.clsid_); }},
            // Counts over the whole server: projects created, Analyze calls made.
            {"Stats", CallKind::PropertyGet,
             [](FakeProject &, Args &) {
                 return Variant(
                     Variant::Array{Variant(g_created.load()), Variant(g_analyzed.load())});
             }},
        }};
        return k;
    }

private:
    Text clsid_;
    Text file_;
};

qm::com::Ref<qm::com::Object> Create(std::string_view clsid) {
    return qm::com::MakeRef<FakeProject>(clsid);
}

} // namespace

QM_COM_SERVER(Create)
