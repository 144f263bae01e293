/*
 * Defines the state the dialog's handlers share.
 */
#include "ui/transfer_state.h"

namespace ui {

CString g_strSourceDefaultFile;
CString g_strSourceValueFile;
CString g_strTargetDefaultFile;
CString g_strTargetValueFile;
// Takes a run's nextEntry only if it succeeded.
int g_nNextEntry = 0;
std::optional<TargetVersion> g_targetVersion;

}  // namespace ui
