/*
 * Keeps one process-wide hook; nested scopes each put back the one they replaced, so they must end
 * in reverse order.
 */
#include "afx/modal_hook.h"

#include <utility>

namespace afx {

namespace {

ModalHook& Hook()
{
    static ModalHook hook;
    return hook;
}

}  // namespace

ScopedModalHook::ScopedModalHook(ModalHook hook) : m_previous(std::exchange(Hook(), std::move(hook)))
{}

ScopedModalHook::~ScopedModalHook()
{
    Hook() = std::move(m_previous);
}

const ModalHook* CurrentModalHook()
{
    return Hook() ? &Hook() : nullptr;
}

}  // namespace afx
