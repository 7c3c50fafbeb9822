#include "platform/com/variant.h"

#include <cmath>
#include <limits>

#include "platform/com/error.h"
#include "platform/com/fold.h"

namespace qm::com {
namespace {

[[noreturn]] void Mismatch() {
    RaiseStd(err::kTypeMismatch);
}

template <class T, class V> const T &Exact(const V &v) {
    if (auto *p = std::get_if<T>(&v)) return *p;
    Mismatch();
}

// Round half to even, as VB's CLng and CInt do.
double RoundBanker(double d) {
    double r = std::nearbyint(d); // default rounding mode is to nearest, ties to even
    return r;
}

bool ParseNumber(const Text &t, double &out) {
    std::string s;
    for (char16_t c : t) {
        if (c > 0x7F) return false;
        s.push_back(static_cast<char>(c));
    }
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    s = s.substr(b, e - b + 1);
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

std::string FormatDouble(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

} // namespace

int16_t Variant::integer() const {
    return Exact<int16_t>(v_);
}
int32_t Variant::lng() const {
    return Exact<int32_t>(v_);
}
float Variant::single() const {
    return Exact<float>(v_);
}
double Variant::dbl() const {
    return Exact<double>(v_);
}
Currency Variant::currency() const {
    return Exact<Currency>(v_);
}
Date Variant::date() const {
    return Exact<Date>(v_);
}
const Text &Variant::text() const {
    return Exact<Text>(v_);
}
ErrorValue Variant::error() const {
    return Exact<ErrorValue>(v_);
}
bool Variant::boolean() const {
    return Exact<bool>(v_);
}
uint8_t Variant::byte() const {
    return Exact<uint8_t>(v_);
}
const Variant::Array &Variant::array() const {
    return *Exact<std::shared_ptr<const Array>>(v_);
}

const Ref<Object> &Variant::object() const {
    static const Ref<Object> none;
    if (kind() == VarKind::Empty) return none;
    return Exact<Ref<Object>>(v_);
}

double Variant::ToDouble() const {
    switch (kind()) {
    case VarKind::Empty:
        return 0;
    case VarKind::Null:
        RaiseStd(err::kInvalidNull);
    case VarKind::Integer:
        return integer();
    case VarKind::Long:
        return lng();
    case VarKind::Single:
        return single();
    case VarKind::Double:
        return dbl();
    case VarKind::Currency:
        return static_cast<double>(currency().scaled) / 10000.0;
    case VarKind::Date:
        return date().serial;
    case VarKind::Boolean:
        return boolean() ? -1 : 0;
    case VarKind::Byte:
        return byte();
    case VarKind::String: {
        double d;
        const Text &t = text();
        if (ParseNumber(t, d)) return d;
        if (EqualsNoCase(ToUtf8(t), "true")) return -1;
        if (EqualsNoCase(ToUtf8(t), "false")) return 0;
        Mismatch();
    }
    case VarKind::Object:
    case VarKind::Error:
    case VarKind::Array:
        Mismatch();
    }
    Mismatch();
}

int32_t Variant::ToLong() const {
    if (kind() == VarKind::Long) return lng();
    double d = RoundBanker(ToDouble());
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()))
        RaiseStd(err::kOverflow);
    return static_cast<int32_t>(d);
}

int16_t Variant::ToInteger() const {
    double d = RoundBanker(ToDouble());
    if (!(d >= -32768 && d <= 32767)) RaiseStd(err::kOverflow);
    return static_cast<int16_t>(d);
}

bool Variant::ToBool() const {
    if (kind() == VarKind::Boolean) return boolean();
    return ToDouble() != 0;
}

Text Variant::ToText() const {
    switch (kind()) {
    case VarKind::Empty:
        return {};
    case VarKind::String:
        return text();
    case VarKind::Boolean:
        return boolean() ? u"True" : u"False";
    case VarKind::Null:
        RaiseStd(err::kInvalidNull);
    case VarKind::Object:
    case VarKind::Error:
    case VarKind::Array:
        Mismatch();
    default:
        return FromUtf8(FormatDouble(ToDouble()));
    }
}

Ref<Object> Variant::ToObject() const {
    if (kind() == VarKind::Object && object()) return object();
    if (kind() == VarKind::Empty || kind() == VarKind::Object) RaiseStd(err::kObjectNotSet);
    RaiseStd(err::kObjectRequired);
}

bool operator==(const Variant &a, const Variant &b) {
    if (a.kind() != b.kind()) return false;
    if (a.kind() == VarKind::Array) return a.array() == b.array();
    return a.v_ == b.v_;
}

IndexKind ClassifyIndex(const Variant &index) noexcept {
    switch (index.kind()) {
    case VarKind::Integer:
    case VarKind::Long:
        return IndexKind::Position;
    case VarKind::String:
        return IndexKind::Name;
    default:
        return IndexKind::Invalid;
    }
}

Variant *Args::Find(size_t pos, std::string_view name) {
    for (Named &n : named_)
        if (EqualsNoCase(n.name, name)) return &n.value;
    if (pos < positional_.size()) {
        Variant &v = positional_[pos];
        if (v.is(VarKind::Error) && v.error() == Variant::Missing().error()) return nullptr;
        return &v;
    }
    return nullptr;
}

Variant &Args::Need(size_t pos, std::string_view name) {
    if (Variant *v = Find(pos, name)) return *v;
    RaiseStd(err::kArgNotOptional);
}

Variant &Args::Value() {
    if (positional_.empty()) RaiseStd(err::kArgNotOptional);
    return positional_.back();
}

} // namespace qm::com
