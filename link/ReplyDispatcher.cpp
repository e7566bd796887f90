/*
 * Gives CVelmoraDlg a DispatchReplies that returns at once, changing no state.
 */
#include "link/ReplyDispatcher.h"

#include "app/CVelmoraDlg.h"

void CVelmoraDlg::DispatchReplies() {}
