// A component server built only for the tests: one class, "Counter".
#include <array>

#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/server.h"

namespace {

using namespace qm::com;

class Counter : public Dispatchable<Counter> {
public:
    static std::span<const Member<Counter>> Members() {
        static const std::array<Member<Counter>, 3> table{{
            {"Bump", CallKind::Method, [](Counter &c, Args &) { return Variant(++c.n_); }},
            // An error raised with a fault inside the server, a reason inside it.
            {"Fail", CallKind::Method,
             [](Counter &, Args &) -> Variant {
                 Raise(1004, u"Counter",
                       Fault(FaultKind::CannotOpen,
                             {u"/x/a.xls", Fault(FaultKind::NotFound, {"/x/lib.so"})}));
             }},
            {"Value", CallKind::PropertyGet, [](Counter &c, Args &) { return Variant(c.n_); }},
        }};
        return table;
    }

private:
    int32_t n_ = 0;
};

// An id this server does not know gives an empty Ref, not an exception; com_test registers such an
// id for this library and expects CreateObject to turn it into an error.
Ref<Object> Create(std::string_view clsid) {
    if (clsid == "{7E570000-0000-0000-0000-000000000001}") return MakeRef<Counter>();
    return {};
}

} // namespace

QM_COM_SERVER(Create)
