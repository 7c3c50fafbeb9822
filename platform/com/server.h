#pragma once
// The one C entry point of a component server.

#include "platform/com/object.h"

extern "C" {
// Answers a new object with one reference held for the caller, or null when
// the server does not offer the class (or creation failed).
typedef qm::com::Object *(*QmCreateInstanceFn)(const char *clsid);
}

#define QM_COM_ENTRY_SYMBOL "QmCreateInstance"

// Defines the entry over `Ref<Object> factory(std::string_view clsid)`.
#define QM_COM_SERVER(factory)                                                                     \
    extern "C" __attribute__((visibility("default"))) qm::com::Object *QmCreateInstance(           \
        const char *clsid) {                                                                       \
        try {                                                                                      \
            return factory(std::string_view(clsid ? clsid : "")).detach();                         \
        } catch (...) {                                                                            \
            return nullptr;                                                                        \
        }                                                                                          \
    }
