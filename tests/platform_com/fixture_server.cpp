// A component server built only for the tests: one class, "Counter".
#include <array>

#include "platform/com/dispatch.h"
#include "platform/com/server.h"

namespace {

using namespace qm::com;

// Each object has its own count starting at 0, so a caller can tell a new object from one handed
// out again.
class Counter : public Dispatchable<Counter> {
public:
    static std::span<const Member<Counter>> Members() {
        static const std::array<Member<Counter>, 2> table{{
            {"Bump", CallKind::Method, [](Counter &c, Args &) { return Variant(++c.n_); }},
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
