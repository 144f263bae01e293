/*
 * Finds the handler for a message and calls it. DispatchMessage walks from the object's own table
 * along the base links, takes the first entry that Matches accepts, and calls its member function
 * with the arguments its type calls for. OnCmdMsg sends a command through the same search.
 */
#include "afx/message_map.h"

#include "afx/win_app.h"

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Code and id count only for WM_COMMAND; other messages match by number alone.
bool Matches(const MessageMapEntry& entry, UINT message, UINT code, int id)
{
    if (entry.message != message)
        return false;
    return message != WM_COMMAND || (entry.code == code && entry.id == id);
}

}  // namespace

bool CCmdTarget::DispatchMessage(UINT message, UINT code, int id, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (!Matches(entry, message, code, id))
                continue;
            // Stays 0 for handlers that return nothing; only the icon handler sets it.
            LRESULT answer = 0;
            std::visit(Overloaded{
                           [&](AFX_PMSG handler) { (this->*handler)(); },
                           [&](AFX_PMSG_HICON handler) { answer = reinterpret_cast<LRESULT>((this->*handler)()); },
                           [&](AFX_PMSG_SYSCMD handler) { (this->*handler)(static_cast<UINT>(wParam), lParam); },
                           [&](AFX_PMSG_CONTEXTMENU handler) {
                               (this->*handler)(reinterpret_cast<CWnd*>(wParam),
                                                CPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                           },
                       },
                       entry.handler);
            if (result)
                *result = answer;
            return true;
        }
    }
    return false;
}

bool CCmdTarget::OnCmdMsg(UINT code, int id)
{
    return DispatchMessage(WM_COMMAND, code, id, 0, 0, nullptr);
}

const MessageMap* CCmdTarget::GetMessageMap() const
{
    // Ends the chain: no base and no entries, so the search falls through to false.
    static const MessageMap empty{};
    return &empty;
}
