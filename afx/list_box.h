// CListBox and CComboBox: the list-box and combo-box operations, over the controls a dialog
// template made. Items carry their bytes unchanged; they are shown as display text. Changing
// a selection from here raises no selection-change notification.
#pragma once

#include <string_view>
#include <vector>

#include "afx/wnd.h"

class CListBox : public CWnd {
public:
    void ResetContent();
    int AddString(const CString& item);  // the new item's index
    int GetCount() const;
    int GetCurSel() const;     // single selection: the item, or LB_ERR
    int SetCurSel(int index);  // -1 removes the selection
    int GetSelCount() const;   // extended selection; LB_ERR for single selection
    // Up to `maxItems` selected indices, ascending, into `indices`; answers how many.
    int GetSelItems(int maxItems, int* indices) const;
    int GetSel(int index) const;  // > 0 when selected
    // Extended selection: selects or deselects item `index`, every item for -1.
    int SetSel(int index, BOOL select = TRUE);
    // Extended selection, the whole list at once, for lists too long to go item by item: a flag
    // per item (empty for a single-selection list), and exactly the items whose flag is set
    // selected (those past its end not; LB_ERR for a single-selection list).
    std::vector<bool> GetSelFlags() const;
    int SetSelFlags(const std::vector<bool>& selected);
    int GetText(int index, CString& text) const;  // the item's length, or LB_ERR
    // Every item's bytes without a copy, in list order; valid until the list next changes.
    std::vector<std::string_view> GetTextViews() const;
    // The first item after `startAfter` (wrapping round the whole list) whose text equals
    // `text` without regard to case; -1 starts at the top. LB_ERR when none.
    int FindStringExact(int startAfter, const CString& text) const;
};

class CComboBox : public CWnd {
public:
    void ResetContent();
    int AddString(const CString& item);
    int GetCount() const;
    int GetCurSel() const;     // CB_ERR when nothing is selected
    int SetCurSel(int index);  // -1 clears the selection
    void GetLBText(int index, CString& text) const;
    int FindStringExact(int startAfter, const CString& text) const;
};
