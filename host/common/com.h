// Holding and implementing COM objects.
#pragma once

#include <ole2.h>
#include <wrl/client.h>

#include <exception>
#include <tuple>
#include <utility>

using Microsoft::WRL::ComPtr;

// IUnknown for an object with these interfaces, each of which derives from IUnknown directly or is asked for by its
// own identifier only. Make one with makeComObject.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    virtual ~ComObject() = default;

    STDMETHODIMP QueryInterface(REFIID id, void** result) override {
        if (!result)
            return E_POINTER;
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        *result = id == IID_IUnknown ? static_cast<First*>(this) : nullptr;
        ((*result = id == __uuidof(Interfaces) ? static_cast<Interfaces*>(this) : *result), ...);
        if (!*result)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }

    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return left;
    }

private:
    LONG references_ = 0;
};

template <class Object, class... Arguments>
ComPtr<Object> makeComObject(Arguments&&... arguments) {
    return new Object(std::forward<Arguments>(arguments)...);
}

// Runs the body of a COM method, which no exception may leave.
template <class Body>
HRESULT comResultOf(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
