// ">>" of the main dialog: the copy of the selected source entries into the target.
#include "ui/transfer_dlg.h"

void CTransferDlg::OnCopy()
{
    // Wired through the message map now; the copy itself lands with the entry transfer.
}
