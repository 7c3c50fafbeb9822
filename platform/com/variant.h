#pragma once
// The VB Variant: one value of one of the kinds the engines tell apart.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/com/object.h"
#include "platform/com/text.h"

namespace qm::com {

enum class VarKind : uint8_t {
    Empty,
    Null,
    Integer,
    Long,
    Single,
    Double,
    Currency,
    Date,
    String,
    Object,
    Error,
    Boolean,
    Byte,
    Array
};

struct Currency { // fixed point, value times 10000
    int64_t scaled = 0;
    friend bool operator==(Currency, Currency) = default;
};
struct Date { // days since 1899-12-30, as OLE dates
    double serial = 0;
    friend bool operator==(Date, Date) = default;
};
struct ErrorValue { // a variant of kind Error (an SCODE), as a missing optional argument
    int32_t scode = 0;
    friend bool operator==(ErrorValue, ErrorValue) = default;
};
struct NullValue {
    friend bool operator==(NullValue, NullValue) = default;
};

class QM_COM_API Variant {
public:
    using Array = std::vector<Variant>;

    Variant() = default;
    Variant(NullValue) : v_(NullValue{}) {}
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(Currency v) : v_(v) {}
    Variant(Date v) : v_(v) {}
    Variant(Text v) : v_(std::move(v)) {}
    Variant(TextView v) : v_(Text(v)) {}
    Variant(const char16_t *v) : v_(Text(v)) {}
    Variant(const char *) = delete; // say u"..." for text
    Variant(Ref<Object> v) : v_(std::move(v)) {}
    template <class T> Variant(const Ref<T> &v) : v_(Ref<Object>(v)) {}
    Variant(ErrorValue v) : v_(v) {}
    Variant(bool v) : v_(v) {}
    Variant(uint8_t v) : v_(v) {}
    Variant(Array v) : v_(std::make_shared<const Array>(std::move(v))) {}

    static Variant Null() { return Variant(NullValue{}); }
    // The value VB passes for an omitted optional argument.
    static Variant Missing() { return Variant(ErrorValue{static_cast<int32_t>(0x80020004u)}); }

    VarKind kind() const noexcept { return static_cast<VarKind>(v_.index()); }
    bool is(VarKind k) const noexcept { return kind() == k; }
    bool isEmpty() const noexcept { return kind() == VarKind::Empty; }

    // Exact accessors: error 13 (type mismatch) when the kind differs.
    int16_t integer() const;
    int32_t lng() const;
    float single() const;
    double dbl() const;
    Currency currency() const;
    Date date() const;
    const Text &text() const;
    const Ref<Object> &object() const; // Empty and Nothing give an empty holder
    ErrorValue error() const;
    bool boolean() const;
    uint8_t byte() const;
    const Array &array() const;

    // VB's conversions (CLng, CStr, CBool, CDbl): error 13 when there is none,
    // 6 on overflow. Text converts only where it reads as a number or as True/False.
    int32_t ToLong() const;
    int16_t ToInteger() const;
    double ToDouble() const;
    bool ToBool() const;
    Text ToText() const;
    // An object, or error 91 when the variant holds none.
    Ref<Object> ToObject() const;

    // Equality of kind and value (objects by identity).
    friend bool operator==(const Variant &a, const Variant &b);

private:
    std::variant<std::monostate, NullValue, int16_t, int32_t, float, double, Currency, Date, Text,
                 Ref<Object>, ErrorValue, bool, uint8_t, std::shared_ptr<const Array>>
        v_;
};

// How a collection reads an index: "a 16-bit or 32-bit integer is a position,
// text is a name, anything else is error 9".
enum class IndexKind : uint8_t { Position, Name, Invalid };
IndexKind ClassifyIndex(const Variant &index) noexcept;

// Arguments of one call: positional ones in order, then named ones. The callee
// may write back into positional arguments: that is how by-reference
// parameters return their values.
class QM_COM_API Args {
public:
    struct Named {
        std::string name;
        Variant value;
    };

    Args() = default;
    Args(std::initializer_list<Variant> positional) : positional_(positional) {}

    std::vector<Variant> &positional() noexcept { return positional_; }
    const std::vector<Variant> &positional() const noexcept { return positional_; }
    std::vector<Named> &named() noexcept { return named_; }
    const std::vector<Named> &named() const noexcept { return named_; }
    Args &Add(Variant v) {
        positional_.push_back(std::move(v));
        return *this;
    }
    Args &Add(std::string name, Variant v) {
        named_.push_back({std::move(name), std::move(v)});
        return *this;
    }

    // The parameter at position `pos` named `name`: a named argument of that
    // name (without regard to case) wins, else the positional one. Null when
    // the caller gave neither, or passed Variant::Missing().
    Variant *Find(size_t pos, std::string_view name);
    // As Find, but raises 449 (argument not optional) when absent.
    Variant &Need(size_t pos, std::string_view name);
    // For property let/set: the assigned value is the last positional argument.
    Variant &Value();
    size_t size() const noexcept { return positional_.size() + named_.size(); }

private:
    std::vector<Variant> positional_;
    std::vector<Named> named_;
};

} // namespace qm::com
