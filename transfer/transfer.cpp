// The entry transfer core.
#include "transfer/transfer.h"
