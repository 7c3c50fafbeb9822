#pragma once
// Reference-counted objects with by-name dispatch, in place of COM's IDispatch.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/text.h"

namespace qm::com {

class Variant;
class Args;

enum class CallKind : uint8_t { Method, PropertyGet, PropertyLet, PropertySet };

class QM_COM_API Object {
public:
    Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    void AddRef() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() const noexcept;
    int32_t RefCount() const noexcept { return refs_.load(std::memory_order_relaxed); }

    // Calls a member by name (compared without regard to case). A member that
    // the object lacks raises 438. Errors other than com::Error become error 7
    // or 5 so that only one exception type crosses a component boundary.
    Variant Invoke(std::string_view member, CallKind kind, Args &args);

protected:
    virtual ~Object();
    // The object's own dispatch; answers false when it has no such member.
    virtual bool DoInvoke(std::string_view member, CallKind kind, Args &args, Variant &result) = 0;

private:
    mutable std::atomic<int32_t> refs_{0};
};

// A holder that keeps its object alive.
template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    explicit Ref(T *p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    Ref(const Ref &o) noexcept : Ref(o.p_) {}
    Ref(Ref &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ref(const Ref<U> &o) noexcept : Ref(static_cast<T *>(o.get())) {}
    ~Ref() {
        if (p_) p_->Release();
    }
    Ref &operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T *get() const noexcept { return p_; }
    T *operator->() const noexcept { return p_; }
    T &operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref &o) noexcept { std::swap(p_, o.p_); }
    // Gives up the holder's reference without releasing it.
    T *detach() noexcept { return std::exchange(p_, nullptr); }
    friend bool operator==(const Ref &a, const Ref &b) noexcept { return a.p_ == b.p_; }

private:
    T *p_ = nullptr;
};

template <class T, class... A> Ref<T> MakeRef(A &&...a) {
    return Ref<T>(new T(std::forward<A>(a)...));
}

} // namespace qm::com
