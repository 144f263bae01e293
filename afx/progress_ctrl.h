// CProgressCtrl: the progress bar control, over the control a dialog template made.
#pragma once

#include "afx/wnd.h"

class CProgressCtrl : public CWnd {
public:
    // The positions at the bar's two ends; an empty range shows the bar empty.
    void SetRange32(int lower, int upper);
    // Fills the bar as far as `pos` lies in the range (clamped to it); answers the previous
    // position.
    int SetPos(int pos);
    int GetPos() const;
};
