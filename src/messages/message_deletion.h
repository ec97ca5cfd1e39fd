// Marking messages deleted and restored, one at a time or by thread, and renaming a thread's
// key. Each mark tells the caller with a line of its own.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

// "Msg #<n> Deleted" and a second's pause; nothing for a position below 1.
void MarkDeleted(Board& board, int position);
// "Msg #<n> Undeleted" and a short pause; nothing for a position below 1.
void MarkUndeleted(Board& board, int position);
// Every message whose subject is `key`, and the replies of those that have replies.
void DeleteThread(Board& board, std::string_view key);
// Every message whose subject is `key`.
void RestoreThread(Board& board, std::string_view key);
// Every subject equal to `old_key` becomes `new_key`; `changed` is set even if none was.
void RenameThread(Board& board, std::string_view old_key, std::string_view new_key);

}  // namespace virl
